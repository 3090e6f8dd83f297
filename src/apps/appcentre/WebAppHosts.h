#pragma once

// WebAppHosts: the web hosts of the desk's web pages, as base URLs without a
// slash at the end: the school site (homework page "/Mobile/AddWork"), the
// login-jump service ("/oauth/jump") and the children's portal ("/mobile",
// "/upload/ios"). Configuration: start-up (or a test) sets them; until then
// the school site and the portal are the public web host and the login jump
// is the graph host of RequestHosts. Process-wide, thread-safe.

#include <string>

class WebAppHosts {
 public:
  struct Hosts {
    std::string schoolSiteBaseURL;
    std::string loginJumpBaseURL;
    std::string portalBaseURL;
  };

  static Hosts current();
  static void configure(Hosts hosts);
  // Back to the defaults that follow RequestHosts.
  static void reset();
};
