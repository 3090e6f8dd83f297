#pragma once

// The web pages of the stand-in, for the client's web views:
//   web host   GET "/pages/<name>": the page put at that path
//              (HttpBackend::putResource("/pages/<name>", html)), else a page
//              made from the request: the name as its title and heading, and
//              each query value as a line, so whoever opens it sees what the
//              page was opened with;
//   graph host GET "/oauth/jump?<OAuth query>&callback=<address>": the login
//              jump. With a valid OAuth query (graph style) it answers 302 to
//              the callback address and sets the cookie "kelpa_web_user" (the
//              user's id) for the graph host; else the 401 envelope.
// Thread-safe (routes run on server threads and read the shared data).

#include <string>

#include "tools/backend/http/HttpExchange.h"

namespace backend {

class HttpBackend;

class WebPageRoutes {
 public:
  static constexpr const char* kPagesPrefix = "/pages/";
  static constexpr const char* kJumpPath = "/oauth/jump";
  static constexpr const char* kJumpCookie = "kelpa_web_user";

  static void install(HttpBackend& backend);
  // The page served for `call` when none was put.
  static std::string defaultPage(const HttpCall& call);
};

}  // namespace backend
