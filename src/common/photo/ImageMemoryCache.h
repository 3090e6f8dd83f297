#pragma once

// ImageMemoryCache: pictures by text key, at most `limit` of them, the least
// recently used going first. Each network image view class keeps one.
// Thread-safe (one mutex): views fit pictures on global queues.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace ui {
class Image;
}

class ImageMemoryCache {
 public:
  explicit ImageMemoryCache(std::size_t limit) : limit_(limit) {}

  std::shared_ptr<ui::Image> objectForKey(const std::string& key);
  void setObject(const std::string& key, std::shared_ptr<ui::Image> image);
  std::size_t count() const;
  void removeAllObjects();

 private:
  const std::size_t limit_;
  mutable std::mutex mutex_;  // guards entries_
  std::list<std::pair<std::string, std::shared_ptr<ui::Image>>> entries_;  // most recent first
};
