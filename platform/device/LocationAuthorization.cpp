/*
 * Provides the process's one permission record, which a reset overwrites in place, so references
 * taken earlier stay valid and see the defaults.
 */
#include "platform/device/LocationAuthorization.h"

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace device {

LocationAuthorization& LocationAuthorization::shared() {
  struct Holder {
    LocationAuthorization authorization;
    rt::ResetHook hook{[this] { authorization = LocationAuthorization(); }};
  };
  auto& holder = rt::untilExit<Holder>();
  holder.hook.arm();
  return holder.authorization;
}

}  // namespace device
