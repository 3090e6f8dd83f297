#pragma once

// NetImageFileCache: the file cache of blog pictures. The picture of address
// u is the file Documents/<MD5 of u>. At most kLimit pictures are kept: when
// one more is stored, the picture read or stored longest ago is deleted. The
// order lives in an index file, Library/Caches/"NetImageFileCache.json" (the
// file names, most recent first, written with each store), so it holds across
// launches; an index that
// is missing or unreadable starts empty, and pictures it does not list are
// left alone (they may belong to another cache of the same naming).
//
// One per process, bound to the home it was made in (reset with the
// singletons). Thread-safe.

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class NetImageFileCache {
 public:
  static constexpr std::size_t kLimit = 200;

  static NetImageFileCache& shared();
  // Where the picture of an address is stored.
  static std::string pathForURL(const std::string& url);

  // The stored picture's path, now the most recently used; nothing when no
  // file is stored for the address.
  std::optional<std::string> use(const std::string& url);
  // Stores the bytes (replacing the file whole) as the most recently used
  // picture and deletes the least recently used beyond kLimit. False when the
  // file could not be written.
  bool store(const std::string& url, std::string_view bytes);

 private:
  void loadIndex();
  void saveIndex() const;
  void moveToFront(const std::string& name);

  std::mutex mutex_;  // guards everything below
  bool loaded_ = false;
  std::list<std::string> order_;  // file names, most recent first
  std::unordered_map<std::string, std::list<std::string>::iterator> positions_;
};
