#pragma once

// HeldCall: one call of an area manager in flight: the delegate of the data
// controllers that send its requests, and what their replies do. A manager's
// HeldCalls keeps it from its start until the call ends itself (end()), so a
// reply that comes after its screen went away still lands; when the manager
// ends first, cancel() stops its requests. Main queue only.

#include <functional>
#include <memory>

#include "request/core/SVRequestControllerDelegate.h"

class SVRequestController;

class HeldCall : public SVRequestControllerDelegate, public std::enable_shared_from_this<HeldCall> {
 public:
  // The call has had its last reply: its keeper lets it go once the reply in
  // hand has returned. Only the first end counts.
  void end();

 protected:
  // Forgets the controller's delegate, then cancels its requests, so that
  // their cancellations reach nobody. A null controller is passed over.
  static void silence(SVRequestController* controller);

 private:
  friend class HeldCalls;

  // Stops every request of the call for good (see silence()).
  virtual void cancel() = 0;

  std::function<void(const std::shared_ptr<HeldCall>&)> ending_;
};
