#pragma once

// The listener protocol of SVUserModule; both operations are optional (empty
// defaults). Called on the queue the listener registered with.

#include <cstdint>
#include <memory>
#include <vector>

#include "im/module/SVCoreModuleDelegate.h"

// One entry of a status reply: user id, terminal type, status.
struct UserStatusEntry {
  uint32_t userID = 0;
  int32_t terminalType = 0;
  int32_t status = 0;
  bool operator==(const UserStatusEntry&) const = default;
};

class UserModuleDelegate : public SVCoreModuleDelegate {
 public:
  // The result of a status change (2009).
  virtual void responseChageuserStatus(int32_t /*result*/) {}
  // The result and the entries of a status query (2007), in reply order.
  virtual void responseUserStatus(int32_t /*result*/, const std::vector<UserStatusEntry>& /*userStatus*/) {}
};
