#pragma once

// What the root operation asks of the friend zone, which lives in a higher
// area: take a friend-zone notice text (a JSON array). The friend-zone area
// installs its implementation with SVTcpRootOperation::setFriendZone().
// Thread-safe; a notice that does not parse is dropped by the implementation.

#include <string>

class RootFriendZone {
 public:
  virtual ~RootFriendZone() = default;
  virtual void receivedNotify(const std::string& text) = 0;
};
