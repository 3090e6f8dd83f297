/*
 * Handles the portal's video flow in three calls that depend on each other: sign-in issues a
 * token, upload accepts a file only with such a token and a matching signature, and the last call
 * records a form only if it names a stored upload. The handlers check the requests and the methods
 * of the shared object keep the results under one mutex. Each handler holds that object by
 * shared_ptr, so it lives as long as the routes do.
 */
#include "tools/backend/http/routes/PortalVideoRoutes.h"

#include <cstdint>

#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

// Reads big-endian: 00 00 03 E8 gives 1000. The caller must make sure that four bytes follow `at`.
// The cast stops a negative char from spreading its sign bits over the value.
uint32_t portalVideoU32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The length an MPEG-4 file's movie header gives; 0 when it has none.
double portalVideoSeconds(const std::string& bytes) {
  size_t at = 0;
  size_t end = bytes.size();
  // Goes down one level per pass: the first pass finds "moov" at the top level, the second looks
  // for "mvhd" inside it. Narrowing `end` to the found box keeps the second search from running
  // into its siblings.
  for (const char* type : {"moov", "mvhd"}) {
    bool found = false;
    while (at + 8 <= end) {
      const uint32_t size = portalVideoU32(bytes, at);
      // A size below 8 cannot cover the box's own header, and a size of 0 would keep the loop on
      // the same spot for ever.
      if (size < 8 || at + size > end) return 0;
      if (bytes.compare(at + 4, 4, type) == 0) {
        end = at + size;
        at += 8;
        found = true;
        break;
      }
      at += size;
    }
    if (!found) return 0;
  }
  // After 4 bytes of version and flags and two 32-bit times come the timescale at 12 and the
  // duration at 16, hence 20 bytes. Timescale 1000 with duration 5500 gives 5.5 seconds.
  if (end - at < 20) return 0;
  const uint32_t timescale = portalVideoU32(bytes, at + 12);
  return timescale ? static_cast<double>(portalVideoU32(bytes, at + 16)) / timescale : 0;
}

HttpReply portalVideoRefused(const char* key, int value) { return HttpReply::json({{key, value}}); }

}  // namespace

std::shared_ptr<PortalVideoRoutes> PortalVideoRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<PortalVideoRoutes>();
  // Set before the routes exist, so the handlers can read it without the lock.
  routes->webBaseURL_ = backend.endpoints().webBaseURL();
  backend.web().route("GET", "/service/api/", [routes](const HttpCall& call) {
    if (call.queryValue("do") != "signin" || call.queryValue("accessid") != kAccessId)
      return portalVideoRefused("success", 0);
    return HttpReply::json({{"success", 1}, {"token", routes->signIn()}});
  });
  backend.web().route("POST", "/api/upload", [routes](const HttpCall& call) {
    // A missing token becomes "", which signIn() never issues, so knowsToken() turns it down.
    const std::string token = call.queryValue("token").value_or("");
    const bool signedWell = call.queryValue("do") == "upload" && call.queryValue("type") == "4" &&
                            call.queryValue("op") == "video" && routes->knowsToken(token) &&
                            call.queryValue("sid") == rt::md5Hex(token + kSidSuffix, true);
    const auto uploaddata = rt::parseJson(call.queryValue("uploaddata").value_or(""));
    const HttpCall::File* file = call.file("file");
    if (!signedWell || !uploaddata || !uploaddata->is_object() || !file) return portalVideoRefused("success", 0);
    const auto stored = routes->store(file->fileName, file->content,
                                      rt::stringValue(rt::valueForKey(*uploaddata, "callback")));
    return HttpReply::json({{"success", true},
                            {"data",
                             {{"pic", routes->webBaseURL_ + "/videos/" + stored.id + ".png"},
                              {"url", routes->webBaseURL_ + "/videos/" + stored.id + ".mp4"},
                              {"duration", stored.durationSeconds},
                              {"size", stored.size},
                              {"id", stored.id}}}});
  });
  backend.web().route("POST", "/api/mobileapi/AddVideoInfo", [routes](const HttpCall& call) {
    rt::Json form = rt::Json::object();
    for (const auto& [key, value] : call.form) form[key] = value;
    // Here 0 means success, so the refusal carries 1, the reverse of the "success" key.
    if (!routes->record(form)) return portalVideoRefused("ret", 1);
    return HttpReply::json({{"ret", 0}, {"data", {{"videoUrl", form["videoUrl"]}}}});
  });
  return routes;
}

std::string PortalVideoRoutes::signIn() {
  std::lock_guard lock(mutex_);
  // The counter makes each token unique: the first is "vt1x3", the second "vt2x10".
  const std::string token = "vt" + std::to_string(++signIns_) + "x" + std::to_string(tokens_.size() * 7 + 3);
  tokens_.insert(token);
  return token;
}

bool PortalVideoRoutes::knowsToken(const std::string& token) const {
  std::lock_guard lock(mutex_);
  return tokens_.count(token) > 0;
}

PortalVideoRoutes::StoredVideo PortalVideoRoutes::store(std::string fileName, const std::string& bytes,
                                                         std::string callback) {
  std::lock_guard lock(mutex_);
  // Only the size and duration of the bytes are kept. Uploads are never removed, so counting them
  // gives fresh ids: 9001, then 9002.
  StoredVideo video{std::to_string(9000 + uploads_.size() + 1), std::move(fileName), bytes.size(),
                    portalVideoSeconds(bytes), std::move(callback)};
  uploads_.push_back(video);
  return video;
}

bool PortalVideoRoutes::record(const rt::Json& form) {
  std::lock_guard lock(mutex_);
  const std::string sourceId = rt::stringValue(rt::valueForKey(form, "sourceId"));
  bool known = false;
  for (const auto& video : uploads_) known = known || video.id == sourceId;
  // The form must also carry these three values, none of them empty.
  for (const char* key : {"userId", "videoName", "videoUrl"})
    known = known && !rt::stringValue(rt::valueForKey(form, key)).empty();
  if (!known) return false;
  recorded_.push_back(form);
  return true;
}

std::vector<PortalVideoRoutes::StoredVideo> PortalVideoRoutes::uploads() const {
  // The copy is made under the lock, so the caller can walk it while server threads add more.
  std::lock_guard lock(mutex_);
  return uploads_;
}

std::vector<rt::Json> PortalVideoRoutes::recordedVideos() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

int PortalVideoRoutes::signIns() const {
  std::lock_guard lock(mutex_);
  return signIns_;
}

}  // namespace backend
