#pragma once

// PendingPictures: pictures being read or scaled off the main thread on their
// way to a view. Each such job holds a token from hold() until the main queue
// has shown (or dropped) its picture; count() says how many are on their way,
// so that whoever waits for a screen to settle can wait for its pictures too.
// Thread-safe.

#include <cstddef>
#include <memory>

class PendingPictures {
 public:
  // One picture on its way: copies share it, and it ends with the last copy.
  using Token = std::shared_ptr<void>;

  static Token hold();
  static std::size_t count();
};
