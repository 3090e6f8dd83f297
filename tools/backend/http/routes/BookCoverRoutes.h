#pragma once

// The book covers of the stand-in's image host: GET "/bookcovers/<name>"
// answers the PNG drawn for that name by putCover(), 404 for any other. No
// OAuth query is needed, as for the other pictures of that host.
//
// Made by install(), held by the route too; putCover() draws, so it is called
// on the thread that draws (the main thread); the route runs on server
// threads and only reads.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

class HttpBackend;

class BookCoverRoutes {
 public:
  static constexpr const char* kPathPrefix = "/bookcovers/";
  static constexpr int kWidth = 110;
  static constexpr int kHeight = 154;

  static std::shared_ptr<BookCoverRoutes> install(HttpBackend& backend);

  // Draws a cover showing `title` in a colour that follows `index` and serves
  // it at "/bookcovers/<name>"; the address is returned.
  std::string putCover(const std::string& name, const std::string& title, int index);
  std::optional<std::string> cover(const std::string& name) const;

 private:
  std::string baseURL_;
  mutable std::mutex mutex_;  // guards covers_
  std::map<std::string, std::string> covers_;
};

}  // namespace backend
