#pragma once

// backend::pushFriendZoneNotice: the IM side of a friend-zone notice (message
// type 1003, the notice's JSON text as its content) from the servers to one
// user: stored, so that the user's offline query finds it, and pushed at once
// (2002) when the user is signed in on the IM server. Answers the number of
// connections it reached. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>

namespace backend {

class ImBackend;

std::size_t pushFriendZoneNotice(ImBackend& backend, std::uint32_t userId, const std::string& json);

}  // namespace backend
