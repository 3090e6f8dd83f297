/*
 * Serves pictures from the back end's shared data and lets tests put, read and remove them there.
 * The route and the returned object work on the same data, so a picture is available as soon as it
 * is put.
 */
#include "tools/backend/http/routes/PictureRoutes.h"

#include "tools/backend/http/HttpBackend.h"

namespace backend {

std::shared_ptr<PictureRoutes> PictureRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<PictureRoutes>();
  routes->baseURL_ = backend.endpoints().imageBaseURL();
  routes->data_ = backend.sharedData();
  backend.images().route(
      "GET", R"(^/pictures/(.+)$)",
      [data = backend.sharedData()](const HttpCall& call) {
        auto bytes = data->picture(call.matches[0]);
        if (!bytes)
          return HttpReply::bytes("<html><body>Not Found</body></html>", "text/html", 404);
        return HttpReply::bytes(std::move(*bytes), "image/png");
      },
      true);
  return routes;
}

std::string PictureRoutes::putPicture(const std::string& path, std::string bytes) {
  data_->putPicture(path, std::move(bytes));
  // The path enters the link as given, without escaping.
  return baseURL_ + kPathPrefix + path;
}

void PictureRoutes::removePicture(const std::string& path) { data_->removePicture(path); }

std::optional<std::string> PictureRoutes::picture(const std::string& path) const {
  return data_->picture(path);
}

}  // namespace backend
