#pragma once

// The children's portal's video calls of the stand-in, on the web host: the
// video host's sign-in ("/service/api/?do=signin&accessid=", a token for the
// issued access id), its upload ("/api/upload", a multipart "file" signed
// with "sid", the MD5 of the token and the issued suffix in upper-case hex,
// and the token; answers the stored video's "pic", "url", "duration" (from
// the MPEG-4 movie header), "size" and "id"), and the portal's
// "/api/mobileapi/AddVideoInfo", which records an uploaded video under its
// owner and answers {"ret": 0, "data": {"videoUrl"}}; anything else is
// refused ("success" 0, "ret" 1). The access id and suffix are the ones the
// client is configured with.
//
// Made by install(); shared with the test or demo. Thread-safe (one mutex;
// handlers run on server threads).

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;

class PortalVideoRoutes {
 public:
  static constexpr const char* kAccessId = "Rk4Tz8Mw2Hq6Yn0P";
  static constexpr const char* kSidSuffix = "vh-upload-7c1e";

  struct StoredVideo {
    std::string id;
    std::string fileName;
    std::size_t size = 0;
    double durationSeconds = 0;
    std::string callback;  // from "uploaddata"
  };

  static std::shared_ptr<PortalVideoRoutes> install(HttpBackend& backend);

  // What arrived, in order.
  std::vector<StoredVideo> uploads() const;
  std::vector<rt::Json> recordedVideos() const;  // the AddVideoInfo forms, as objects
  int signIns() const;

  // Routes' work, public for the handlers.
  std::string signIn();
  bool knowsToken(const std::string& token) const;
  StoredVideo store(std::string fileName, const std::string& bytes, std::string callback);
  bool record(const rt::Json& form);

 private:
  mutable std::mutex mutex_;  // guards the fields below
  int signIns_ = 0;
  std::set<std::string> tokens_;
  std::vector<StoredVideo> uploads_;
  std::vector<rt::Json> recorded_;
  std::string webBaseURL_;
};

}  // namespace backend
