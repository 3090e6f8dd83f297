#pragma once

// PendingTransition: the second half of a controller transition (the
// did-appear and did-disappear calls, the completion) that an animated
// transition runs on the next turn of the main queue. A container starting
// a new transition first finishes the pending one, so the calls of two
// transitions never interleave. The finishing work runs exactly once: on
// flush(), or on its main-queue turn, whichever comes first.
//
// Owned by a controller (one per controller); main thread only.

#include <functional>
#include <memory>

namespace ui {

class PendingTransition {
 public:
  using Work = std::function<void()>;

  // Finishes any pending work, then runs `finish` now or, when `deferred`,
  // on the next turn of the main queue.
  void schedule(Work finish, bool deferred);
  // Runs the pending work now, if any.
  void flush();
  bool isPending() const;

 private:
  struct Slot {
    Work work;
  };
  static void run(const std::shared_ptr<Slot>& slot);

  // The queued job owns the work (which holds the controllers involved), so
  // work dropped with the main queue frees them.
  std::weak_ptr<Slot> pending_;
};

}  // namespace ui
