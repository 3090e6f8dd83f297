/*
 * Serves audio bytes from two maps, one keyed by bare name and one by path. Tests fill the maps,
 * and the route handlers take the key from the URL and send a copy of the bytes or a 404 page.
 */
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

#include "tools/backend/http/HttpBackend.h"

namespace backend {

namespace {

HttpReply notFound() { return HttpReply::bytes("<html><body>Not Found</body></html>", "text/html", 404); }

}  // namespace

std::shared_ptr<ReadAloudAudioRoutes> ReadAloudAudioRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<ReadAloudAudioRoutes>();
  // This base ends in a slash because bare names follow it; the next has none because upload paths
  // bring their own.
  routes->audioBaseURL_ = backend.endpoints().apiBaseURL() + "/redoziruziz/";
  routes->fileBaseURL_ = backend.endpoints().apiBaseURL() + "/kelpa";
  // The routes keep the audio for as long as the stand-in serves them: a
  // seeder that lets go of its handle must not take the files away.
  std::shared_ptr<ReadAloudAudioRoutes> self = routes;
  backend.api().route(
      "GET", R"(^/redoziruziz/(.+)\.mp3$)",
      [self](const HttpCall& call) {
        auto bytes = self ? self->audio(call.matches[0]) : std::nullopt;
        return bytes ? HttpReply::bytes(std::move(*bytes), "audio/mpeg") : notFound();
      },
      true);
  backend.api().route(
      "GET", R"(^/kelpa(/.+)$)",
      [self](const HttpCall& call) {
        auto bytes = self ? self->uploadFile(call.matches[0]) : std::nullopt;
        return bytes ? HttpReply::bytes(std::move(*bytes), "audio/mpeg") : notFound();
      },
      true);
  return routes;
}

void ReadAloudAudioRoutes::putAudio(const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  audio_[name] = std::move(bytes);
}

void ReadAloudAudioRoutes::putUploadFile(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  uploadFiles_[path] = std::move(bytes);
}

std::optional<std::string> ReadAloudAudioRoutes::audio(const std::string& name) const {
  // Returning a copy lets the reply be sent after the lock is released, even if the entry is
  // replaced meanwhile.
  std::lock_guard lock(mutex_);
  auto it = audio_.find(name);
  return it == audio_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> ReadAloudAudioRoutes::uploadFile(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = uploadFiles_.find(path);
  return it == uploadFiles_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

}  // namespace backend
