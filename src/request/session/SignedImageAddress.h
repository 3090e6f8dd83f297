#pragma once

// SignedImageAddress: an image address with the signed-in user's access token,
// open id and client id appended as query values, as the back end's image
// hosts ask for. Only addresses of the client's own hosts
// (RequestHosts::isOwnAddress) are signed; any other address is returned as
// it is, so the token never goes to a host that a message or a peer named.
// Thread-safe.

#include <string>
#include <string_view>

class SignedImageAddress {
 public:
  static std::string of(std::string_view url);
};
