#include "tools/backend/http/routes/PictureRoutes.h"

#include "tools/backend/http/HttpBackend.h"

namespace backend {

std::shared_ptr<PictureRoutes> PictureRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<PictureRoutes>();
  routes->baseURL_ = backend.endpoints().imageBaseURL();
  std::weak_ptr<PictureRoutes> weak = routes;
  backend.images().route(
      "GET", R"(^/pictures/(.+)$)",
      [weak](const HttpCall& call) {
        auto self = weak.lock();
        auto bytes = self ? self->picture(call.matches[0]) : std::nullopt;
        if (!bytes) return HttpReply::bytes("<html><body>Not Found</body></html>", "text/html", 404);
        return HttpReply::bytes(std::move(*bytes), "image/png");
      },
      true);
  return routes;
}

std::string PictureRoutes::putPicture(const std::string& path, std::string bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  pictures_[path] = std::move(bytes);
  return baseURL_ + kPathPrefix + path;
}

void PictureRoutes::removePicture(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  pictures_.erase(path);
}

std::optional<std::string> PictureRoutes::picture(const std::string& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = pictures_.find(path);
  if (it == pictures_.end()) return std::nullopt;
  return it->second;
}

}  // namespace backend
