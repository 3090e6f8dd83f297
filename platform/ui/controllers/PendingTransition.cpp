/*
 * Shares each piece of deferred work between a queued job, which owns its slot, and pending_,
 * which only observes it. run() empties the slot, so whichever of the job and flush() comes second
 * finds nothing to do.
 */
#include "platform/ui/controllers/PendingTransition.h"

#include "platform/runtime/dispatch/RunLoop.h"

namespace ui {

void PendingTransition::schedule(Work finish, bool deferred) {
  flush();
  if (!finish) return;
  if (!deferred) {
    finish();
    return;
  }
  auto slot = std::make_shared<Slot>(Slot{std::move(finish)});
  pending_ = slot;
  rt::mainQueue()->async([slot] { run(slot); });
}

void PendingTransition::flush() {
  auto slot = pending_.lock();
  // Cleared before the work runs; clearing it afterwards would lose a transition scheduled by that
  // work.
  pending_.reset();
  if (slot) run(slot);
}

bool PendingTransition::isPending() const {
  auto slot = pending_.lock();
  return slot && slot->work;
}

void PendingTransition::run(const std::shared_ptr<Slot>& slot) {
  // Moved out first: the work may start the next transition.
  if (auto work = std::move(slot->work)) {
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    slot->work = nullptr;
    work();
  }
}

}  // namespace ui
