#pragma once

// SVCachedQueue: decoded images kept in memory, by tag and then by key. Images
// are stored under the tag "DEFAULT". The cache is bounded: each image costs
// its decoded bytes (4 per pixel), and when the total passes the limit the
// least recently used images go first (an image larger than the whole limit is
// not kept, and pushes nothing out). Owned by whoever made it (the image disk cache keeps one);
// thread-safe (one mutex). Nothing fails: what is missing reads as nullptr.

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ui {
class Image;
}

class SVCachedQueue {
 public:
  static constexpr const char* kDefaultTag = "DEFAULT";
  static constexpr std::size_t kDefaultTotalCostLimit = 32u * 1024 * 1024;

  explicit SVCachedQueue(std::size_t totalCostLimit = kDefaultTotalCostLimit);

  // Keeps the image under the key in the tag "DEFAULT"; nothing for no image or an empty key.
  void setDatas(const std::shared_ptr<ui::Image>& image, const std::string& keyName);
  // The first image found for the key in any tag (it becomes the most recently used).
  std::shared_ptr<ui::Image> imageWithKey(const std::string& key);
  bool containsKey(const std::string& key) const;
  // Drops the key from every tag.
  void removeWithKey(const std::string& key);
  // Drops the tag and the tag "DEFAULT".
  void removeWithTagName(const std::string& tag);
  void removeAllCached();

  // Lowers or raises the limit; evicts at once when the total is above it.
  void setTotalCostLimit(std::size_t limit);
  std::size_t totalCostLimit() const;
  std::size_t totalCost() const;
  std::size_t count() const;

 private:
  struct Entry {
    std::string tag;
    std::string key;
    std::shared_ptr<ui::Image> image;
    std::size_t cost = 0;
  };
  using Recency = std::list<Entry>;  // most recently used first

  void eraseLocked(Recency::iterator entry);
  void evictLocked();

  mutable std::mutex mutex_;  // guards everything below
  std::size_t limit_;
  std::size_t total_ = 0;
  Recency recency_;
  std::map<std::string, std::map<std::string, Recency::iterator>> tags_;
};
