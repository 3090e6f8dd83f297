#pragma once

// backend::pushServerNotice: a notice the servers send one user (a relation
// notice 1002, a friend-zone notice 1003 or a location push 1006, the notice's
// JSON text as its content): stored as a personal message to that user, so
// that it stays unread until the user acknowledges it by its id and every
// offline query finds it until then, and pushed at once (2002) to the user's
// signed-in connections on the IM server. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>

#include "proto/WireValues.h"

namespace backend {

class ImBackend;

struct PushedNotice {
  std::string messageID;   // the id the store gave it
  std::size_t reached = 0;  // the connections the push went to
};

PushedNotice pushServerNotice(ImBackend& backend, std::uint32_t userId, wire::MessageType type,
                              const std::string& content);

}  // namespace backend
