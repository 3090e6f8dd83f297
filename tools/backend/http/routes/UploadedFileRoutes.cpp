/*
 * Serves stored files by key on the image host, optionally scaled down to one of two boxes named
 * in the path. A request takes its copy of the file under the mutex, then decodes, scales and
 * encodes outside it. The route's lambda shares ownership of the object, so detach() can clear the
 * service pointer while the route stays installed.
 */
#include "tools/backend/http/routes/UploadedFileRoutes.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics/ImageCodec.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImFileService.h"

namespace backend {

namespace {

bool isJpeg(const std::string& bytes) {
  return bytes.size() > 2 && bytes[0] == '\xff' && bytes[1] == '\xd8';
}

// The picture fitted into `box` (aspect kept, never enlarged), as a JPEG;
// the stored bytes when they are no picture or already fit.
std::string smallSize(const std::string& bytes, ui::Size box) {
  auto image = ui::ImageCodec::decode(bytes);
  if (!image.ok()) return bytes;
  const ui::Size size = image.value()->size();
  // The tighter side decides: 1000 by 500 in a 250 by 150 box gives min(0.25, 0.3, 1) = 0.25, so
  // 250 by 125.
  const double factor = std::min({box.width / size.width, box.height / size.height, 1.0});
  if (factor >= 1.0) return bytes;
  // At least one point a side: 4000 by 4 would otherwise round to a height of 0.
  const ui::Size fitted{std::max(1.0, std::round(size.width * factor)), std::max(1.0, std::round(size.height * factor))};
  auto encoded = ui::ImageCodec::encodeJpeg(*image.value()->scaledToSize(fitted), 0.8);
  return encoded.ok() ? std::move(encoded.value()) : bytes;
}

}  // namespace

std::shared_ptr<UploadedFileRoutes> UploadedFileRoutes::install(HttpBackend& backend, ImFileService& files) {
  auto routes = std::make_shared<UploadedFileRoutes>();
  routes->files_ = &files;
  backend.images().route(
      "GET", R"(^/noneeddelfiles/2002/kelpa/(.+?)(?:_(250x150|150x250)\.jpg)?$)",
      [routes](const HttpCall& call) {
        std::optional<ImStoredFile> file;
        {
          std::lock_guard<std::mutex> guard(routes->mutex_);
          // detach() takes the same mutex, so it returns only after a lookup in progress has
          // finished.
          if (routes->files_) file = routes->files_->file(call.matches[0]);
        }
        if (!file) return HttpReply::bytes("Not Found", "text/plain", 404);
        std::string bytes = std::move(file->bytes);
        if (call.matches.size() > 1 && !call.matches[1].empty())
          bytes = smallSize(bytes, call.matches[1] == "250x150" ? ui::Size{250, 150} : ui::Size{150, 250});
        // Judged from the final bytes, since scaling turns other picture formats into JPEG.
        const bool jpeg = isJpeg(bytes);
        return HttpReply::bytes(std::move(bytes), jpeg ? "image/jpeg" : "application/octet-stream");
      },
      true);
  return routes;
}

void UploadedFileRoutes::detach() {
  std::lock_guard<std::mutex> guard(mutex_);
  files_ = nullptr;
}

}  // namespace backend
