#pragma once

// PortalVideoHosts: where the portal's videos go. The video host signs the
// client in ("/service/api/?do=signin&accessid=") and takes the file on its
// upload port ("/api/upload"), with a callback address it calls when the
// video is ready; the portal itself (WebAppHosts' portal) records the video.
// The access id and the text that follows the token in the upload's "sid"
// are issued by the video host: configuration, like the hosts. Until start-up
// (or a test) sets them, both hosts are the web host of RequestHosts and the
// access id and suffix are the stand-in's. Process-wide, thread-safe.

#include <string>

class PortalVideoHosts {
 public:
  static constexpr const char* kDefaultAccessId = "Rk4Tz8Mw2Hq6Yn0P";
  static constexpr const char* kDefaultSidSuffix = "vh-upload-7c1e";

  struct Hosts {
    std::string signInBaseURL;  // the video host
    std::string uploadBaseURL;  // the video host's upload port
    std::string callbackURL;    // what the video host calls when the video is ready
    std::string accessId;
    std::string sidSuffix;
  };

  static Hosts current();
  static void configure(Hosts hosts);
  static void reset();
};
