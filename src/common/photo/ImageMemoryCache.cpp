/*
 * Keeps a bounded list of keyed pictures in order of use: a hit or a store puts an entry at the
 * front, and surplus entries drop off the back. Lookups scan the list, so their cost grows with
 * its length.
 */
#include "common/photo/ImageMemoryCache.h"

#include <algorithm>

std::shared_ptr<ui::Image> ImageMemoryCache::objectForKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (it == entries_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, it);
  return entries_.front().second;
}

void ImageMemoryCache::setObject(const std::string& key, std::shared_ptr<ui::Image> image) {
  if (!image) return;
  std::lock_guard<std::mutex> guard(mutex_);
  // Dropping the old entry first keeps keys unique, so storing a known key replaces its picture
  // and pushes no other out.
  std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
  entries_.emplace_front(key, std::move(image));
  while (entries_.size() > limit_) entries_.pop_back();
}

std::size_t ImageMemoryCache::count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return entries_.size();
}

void ImageMemoryCache::removeAllObjects() {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
}
