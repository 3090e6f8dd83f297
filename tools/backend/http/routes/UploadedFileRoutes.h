#pragma once

// The files uploaded to the IM stand-in's file server, served on the image
// host where the friend zone and the class circle address them:
//   GET "/noneeddelfiles/2002/kelpa/<file key>"  the stored bytes
//   GET "/noneeddelfiles/2002/kelpa/<file key>_250x150.jpg" (or "_150x250.jpg"),
//        the small size a list shows: a picture fitted into 250 by 150 (or
//        150 by 250) points, aspect kept, as a JPEG; a smaller picture and
//        anything that is no picture come as stored
// 404 for a key the file server does not hold, and once detached. No OAuth
// query is needed, as for the other pictures of that host. Ranges are
// served, so interrupted downloads resume.
//
// Made by install(); the route shares the object. An owner whose file
// service goes before the HTTP stand-in stops calls detach() first.
// Thread-safe (the route runs on server threads).

#include <memory>
#include <mutex>

namespace backend {

class HttpBackend;
class ImFileService;

class UploadedFileRoutes {
 public:
  static constexpr const char* kPathPrefix = "/noneeddelfiles/2002/kelpa/";

  static std::shared_ptr<UploadedFileRoutes> install(HttpBackend& backend, ImFileService& files);
  void detach();

 private:
  std::mutex mutex_;  // guards files_
  ImFileService* files_ = nullptr;
};

}  // namespace backend
