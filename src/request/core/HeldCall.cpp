#include "request/core/HeldCall.h"

#include <utility>

#include "request/core/SVRequestController.h"

void HeldCall::end() {
  // Taken out first: ending the call may destroy its keeper's hold on it.
  if (auto ending = std::exchange(ending_, nullptr)) ending(shared_from_this());
}

void HeldCall::silence(SVRequestController* controller) {
  if (!controller) return;
  controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
  controller->cancelRequests();
}
