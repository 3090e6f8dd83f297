#pragma once

// VisibleElements: the views a table or collection view shows now, by key
// (an index path, or a kind and index path), kept in key order. When rows
// scroll off, are reloaded or are deleted, their views go back through the
// owner's recycle function, which queues them for reuse; updates move the
// views of rows that stay to their new keys. Recycle functions run after the
// set has changed, so they may look at it. Owned by its table or collection
// view; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

template <typename Key, typename T>
class VisibleElements {
 public:
  using Ptr = std::shared_ptr<T>;
  using Recycle = std::function<void(const Key& key, const Ptr& view)>;

  Ptr find(const Key& key) const {
    auto it = elements_.find(key);
    return it == elements_.end() ? nullptr : it->second;
  }
  std::optional<Key> keyOf(const std::shared_ptr<T>& view) const {
    for (const auto& [key, shown] : elements_)
      if (shown == view) return key;
    return std::nullopt;
  }
  std::vector<Key> keys() const {
    std::vector<Key> keys;
    for (const auto& entry : elements_) keys.push_back(entry.first);
    return keys;
  }
  std::vector<Ptr> views() const {
    std::vector<Ptr> views;
    for (const auto& entry : elements_) views.push_back(entry.second);
    return views;
  }
  const std::map<Key, Ptr>& entries() const { return elements_; }
  void insert(const Key& key, Ptr view) { elements_[key] = std::move(view); }

  // Recycles the elements whose key `keep` rejects.
  template <typename Keep>
  void recycleUnless(Keep keep, const Recycle& recycle) {
    std::vector<std::pair<Key, Ptr>> gone;
    for (auto it = elements_.begin(); it != elements_.end();) {
      if (keep(it->first)) {
        ++it;
        continue;
      }
      gone.emplace_back(it->first, std::move(it->second));
      it = elements_.erase(it);
    }
    for (const auto& [key, view] : gone) recycle(key, view);
  }
  void recycleAll(const Recycle& recycle) {
    recycleUnless([](const Key&) { return false; }, recycle);
  }
  // Moves each element to the key `moveTo` answers; one it answers nothing
  // for is recycled.
  template <typename MoveTo>
  void remap(MoveTo moveTo, const Recycle& recycle) {
    std::map<Key, Ptr> moved;
    std::vector<std::pair<Key, Ptr>> gone;
    for (auto& [key, view] : elements_) {
      if (std::optional<Key> next = moveTo(key)) moved[*next] = std::move(view);
      else gone.emplace_back(key, std::move(view));
    }
    elements_ = std::move(moved);
    for (const auto& [key, view] : gone) recycle(key, view);
  }

 private:
  std::map<Key, Ptr> elements_;
};

}  // namespace ui
