/*
 * Keeps images in a list ordered by last use, with a map from tag and key to the list position, so
 * that lookup, renewal and eviction need no search through the list. The list, the map and total_
 * change together under mutex_: setDatas() adds to all three, and eraseLocked() takes one entry
 * out of all three.
 */
#include "foundation/files/SVCachedQueue.h"

#include <algorithm>

#include "platform/ui/graphics/Image.h"

namespace {

std::size_t costOf(const ui::Image& image) {
  // Widened before multiplying; a 100 by 50 image costs 20000. The minimum of 1 makes even an
  // image without pixels count.
  const std::size_t bytes = static_cast<std::size_t>(image.pixelWidth()) * image.pixelHeight() * 4;
  return std::max<std::size_t>(bytes, 1);
}

}  // namespace

SVCachedQueue::SVCachedQueue(std::size_t totalCostLimit) : limit_(totalCostLimit) {}

void SVCachedQueue::setDatas(const std::shared_ptr<ui::Image>& image, const std::string& keyName) {
  if (!image || keyName.empty()) return;
  const std::size_t cost = costOf(*image);
  std::lock_guard<std::mutex> guard(mutex_);
  // The old image goes before the size check, so a key whose new image is too large reads as
  // missing, not as the old image.
  if (auto tag = tags_.find(kDefaultTag); tag != tags_.end()) {
    if (auto old = tag->second.find(keyName); old != tag->second.end()) eraseLocked(old->second);
  }
  // An image larger than the whole limit is not kept, and does not push the others out.
  if (cost > limit_) return;
  recency_.push_front(Entry{kDefaultTag, keyName, image, cost});
  tags_[kDefaultTag][keyName] = recency_.begin();
  total_ += cost;
  // The new entry is in front and fits the limit by itself, so eviction stops before reaching it.
  evictLocked();
}

std::shared_ptr<ui::Image> SVCachedQueue::imageWithKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& [tag, keys] : tags_) {
    auto found = keys.find(key);
    if (found == keys.end()) continue;
    // splice() moves the node without invalidating its iterator, so the position held in tags_
    // stays right.
    recency_.splice(recency_.begin(), recency_, found->second);
    return found->second->image;
  }
  return nullptr;
}

// Leaves the order of use as it is, unlike imageWithKey().
bool SVCachedQueue::containsKey(const std::string& key) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return std::any_of(tags_.begin(), tags_.end(), [&](const auto& tag) { return tag.second.contains(key); });
}

void SVCachedQueue::removeWithKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(mutex_);
  // eraseLocked() drops a tag left empty, so step past each tag before erasing from it.
  for (auto tag = tags_.begin(); tag != tags_.end();) {
    auto& keys = (tag++)->second;
    if (auto found = keys.find(key); found != keys.end()) eraseLocked(found->second);
  }
}

void SVCachedQueue::removeWithTagName(const std::string& tag) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (const std::string& name : {tag, std::string(kDefaultTag)}) {
    auto found = tags_.find(name);
    if (found == tags_.end()) continue;
    // Positions are copied out first, because eraseLocked() changes the map being walked and
    // removes it with its last key.
    std::vector<Recency::iterator> entries;
    for (auto& [key, entry] : found->second) entries.push_back(entry);
    for (auto entry : entries) eraseLocked(entry);
  }
}

void SVCachedQueue::removeAllCached() {
  std::lock_guard<std::mutex> guard(mutex_);
  recency_.clear();
  tags_.clear();
  total_ = 0;
}

void SVCachedQueue::setTotalCostLimit(std::size_t limit) {
  std::lock_guard<std::mutex> guard(mutex_);
  limit_ = limit;
  evictLocked();
}

std::size_t SVCachedQueue::totalCostLimit() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return limit_;
}

std::size_t SVCachedQueue::totalCost() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return total_;
}

std::size_t SVCachedQueue::count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return recency_.size();
}

void SVCachedQueue::eraseLocked(Recency::iterator entry) {
  auto tag = tags_.find(entry->tag);
  if (tag != tags_.end()) {
    tag->second.erase(entry->key);
    if (tag->second.empty()) tags_.erase(tag);
  }
  total_ -= entry->cost;
  // Last, since the tag, key and cost above are read from this entry.
  recency_.erase(entry);
}

void SVCachedQueue::evictLocked() {
  while (total_ > limit_ && !recency_.empty()) eraseLocked(std::prev(recency_.end()));
}
