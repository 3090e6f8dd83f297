#pragma once

// The picture files of the stand-in's image host: GET "/pictures/<path>"
// answers the bytes put under that path (with Range, so interrupted downloads
// resume), 404 for any other. No OAuth query is needed, as for the avatars of
// the same host: the client loads these addresses as they are given. Tests
// and the run command put pictures with putPicture().
//
// The pictures live in the back end's data, so installing the route again
// (each part of the demo installs it) serves every picture put through any
// install. Made by install(); thread-safe (the route runs on server threads).

#include <memory>
#include <optional>
#include <string>

namespace backend {

class BackendData;
class HttpBackend;

class PictureRoutes {
 public:
  static constexpr const char* kPathPrefix = "/pictures/";

  static std::shared_ptr<PictureRoutes> install(HttpBackend& backend);

  // Serves `bytes` at "/pictures/<path>"; the address is returned.
  std::string putPicture(const std::string& path, std::string bytes);
  void removePicture(const std::string& path);
  std::optional<std::string> picture(const std::string& path) const;

 private:
  std::string baseURL_;
  std::shared_ptr<BackendData> data_;
};

}  // namespace backend
