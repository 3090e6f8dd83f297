#pragma once

// ReuseQueue: the pool of views (table cells, collection cells, header and
// footer views) that went off screen or were reloaded, by reuse identifier,
// together with the factories registered for identifiers. dequeue() hands
// back the most recently queued view of an identifier, else a new one from
// the factory, else nothing. Owned by its table or collection view; main
// thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

template <typename T>
class ReuseQueue {
 public:
  using Factory = std::function<std::shared_ptr<T>(const std::string& reuseIdentifier)>;

  void registerFactory(const std::string& identifier, Factory factory) {
    if (factory) factories_[identifier] = std::move(factory);
    else factories_.erase(identifier);
  }
  bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) > 0; }

  // Views without an identifier are not kept.
  void enqueue(const std::string& identifier, std::shared_ptr<T> view) {
    if (!identifier.empty() && view) pools_[identifier].push_back(std::move(view));
  }
  // A queued view (reused) or, failing that, a new one from the factory.
  std::shared_ptr<T> dequeue(const std::string& identifier, bool* reused = nullptr) {
    if (reused) *reused = false;
    if (auto it = pools_.find(identifier); it != pools_.end() && !it->second.empty()) {
      auto view = std::move(it->second.back());
      it->second.pop_back();
      if (reused) *reused = true;
      return view;
    }
    if (auto it = factories_.find(identifier); it != factories_.end()) return it->second(identifier);
    return nullptr;
  }
  std::size_t queuedCount(const std::string& identifier) const {
    auto it = pools_.find(identifier);
    return it == pools_.end() ? 0 : it->second.size();
  }
  void clear() { pools_.clear(); }

 private:
  std::map<std::string, std::vector<std::shared_ptr<T>>> pools_;
  std::map<std::string, Factory> factories_;
};

}  // namespace ui
