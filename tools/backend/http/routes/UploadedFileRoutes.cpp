#include "tools/backend/http/routes/UploadedFileRoutes.h"

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/im/ImFileService.h"

namespace backend {

std::shared_ptr<UploadedFileRoutes> UploadedFileRoutes::install(HttpBackend& backend, ImFileService& files) {
  auto routes = std::make_shared<UploadedFileRoutes>();
  routes->files_ = &files;
  backend.images().route(
      "GET", R"(^/noneeddelfiles/2002/kelpa/(.+?)(?:_(?:250x150|150x250)\.jpg)?$)",
      [routes](const HttpCall& call) {
        std::optional<ImStoredFile> file;
        {
          std::lock_guard<std::mutex> guard(routes->mutex_);
          if (routes->files_) file = routes->files_->file(call.matches[0]);
        }
        if (!file) return HttpReply::bytes("Not Found", "text/plain", 404);
        const bool jpeg = file->bytes.size() > 2 && file->bytes[0] == '\xff' && file->bytes[1] == '\xd8';
        return HttpReply::bytes(std::move(file->bytes), jpeg ? "image/jpeg" : "application/octet-stream");
      },
      true);
  return routes;
}

void UploadedFileRoutes::detach() {
  std::lock_guard<std::mutex> guard(mutex_);
  files_ = nullptr;
}

}  // namespace backend
