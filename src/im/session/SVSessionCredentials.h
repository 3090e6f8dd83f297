#pragma once

// SVSessionCredentials: the session-check credentials of the current IM
// session (client id, client key, open id, access token and terminal type
// from SVKPManager), made afresh for each connection that authenticates.
// Thread-safe; nothing fails (an empty token gives a check the server refuses).

#include <memory>

class SVAuthenticate;

class SVSessionCredentials {
 public:
  static std::shared_ptr<SVAuthenticate> fromSession();
};
