#pragma once

// The picture files of the stand-in's image host: GET "/pictures/<path>"
// answers the bytes put under that path (with Range, so interrupted downloads
// resume), 404 for any other. No OAuth query is needed, as for the avatars of
// the same host. Tests and the run command put pictures with putPicture().
//
// Made by install(), shared with the route; thread-safe (the route runs on
// server threads).

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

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
  mutable std::mutex mutex_;  // guards pictures_
  std::map<std::string, std::string> pictures_;
};

}  // namespace backend
