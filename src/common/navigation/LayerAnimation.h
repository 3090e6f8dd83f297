#pragma once

// LayerAnimation: a keyed animation that a view keeps on its layer while it
// runs (a spinning icon, a fading text). Animations here finish at once or
// run without end, so a view keeps only what is attached under which key;
// tests and the renderer read it. LayerAnimations is the set of one layer,
// a new animation replacing the one under the same key. Plain values; main
// thread only like their view.

#include <map>
#include <optional>
#include <string>

struct LayerAnimation {
  std::string keyPath;
  double fromValue = 0;
  double toValue = 0;
  double duration = 0;
  bool cumulative = false;
  bool autoreverses = false;
  bool repeatsForever = false;
  bool removedOnCompletion = true;
  bool keepsFinalValue = false;
};

class LayerAnimations {
 public:
  void add(const std::string& key, const LayerAnimation& animation) { animations_[key] = animation; }
  void remove(const std::string& key) { animations_.erase(key); }
  std::optional<LayerAnimation> animationForKey(const std::string& key) const {
    auto found = animations_.find(key);
    if (found == animations_.end()) return std::nullopt;
    return found->second;
  }
  std::size_t count() const { return animations_.size(); }

 private:
  std::map<std::string, LayerAnimation> animations_;
};
