#pragma once

// SVFZContentModelManager: the list behind a feed. The posts last received
// (`models`, newest first, kept in the user's model cache under the owner's
// key) with the user's own posts still being sent (`bgTaskArray`) in front of
// them; rows are addressed by one index: 0 ..< pending count the pending
// posts, then the cached posts (less `hidenCount` leading ones).
//
// Main thread only; save() hands the list to the model cache, which takes its
// dictionary at once and writes the file off the main thread. A cache entry of another class reads as an empty list.
// load() shares the cache's stored value with the posts, which make each
// child's model when it is first asked for (see FriendZoneChildren). save()
// writes the cache's list form, each post's children kept apart, so that
// after a restart load() reads the posts and leaves the children in the file
// until a post's are asked for; a feed stored in the XML form before still
// reads.
//
// load() may make only the first posts (those a first screen shows) and the
// rest off the main thread: they join the list, in the stored order, on the
// main queue. The count includes them from the start, and whatever needs a
// post not yet joined (its row, an id lookup, models(), a change, save())
// waits for the rest and joins it first, so nothing is lost or reordered.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"

class SVFZContentModelManager {
 public:
  static constexpr int kNotFound = 2147483647;

  static constexpr std::size_t kAllPosts = std::numeric_limits<std::size_t>::max();

  explicit SVFZContentModelManager(std::string key) : key_(std::move(key)) {}
  ~SVFZContentModelManager();
  SVFZContentModelManager(const SVFZContentModelManager&) = delete;
  SVFZContentModelManager& operator=(const SVFZContentModelManager&) = delete;

  // Reads the cached posts and takes the pending ones (State 2) as given. Only
  // the first `firstPosts` are made here, the rest off the main thread;
  // `countChanged` runs on the main queue if the rest joins with fewer posts
  // than counted (an item of the file was damaged).
  void load(std::vector<std::shared_ptr<SVFZContentModel>> pending = {}, std::size_t firstPosts = kAllPosts,
            std::function<void()> countChanged = {});
  void save() const;

  int getCount() const;
  std::shared_ptr<SVFZContentModel> getModelByIndex(int index) const;
  int getModelIndex(const std::shared_ptr<SVFZContentModel>& model) const;
  void removeModelAtIndex(int index);
  void appendModels(const SVFZContentModels& page);
  // The first cached post with the id; null for an empty id or none.
  std::shared_ptr<SVFZContentModel> getModelByID(const std::string& messageId) const;
  // The index of the cached post with the id; kNotFound for none.
  int getModelIndexByID(const std::string& messageId) const;

  const std::string& key() const { return key_; }
  // The cached posts, the rest of a load joined first.
  const std::shared_ptr<SVFZContentModels>& models() const;
  void setModels(std::shared_ptr<SVFZContentModels> models);
  // The cached posts made and joined so far (the rest of a load not counted).
  std::size_t joinedCount() const { return models_->count(); }
  std::vector<std::shared_ptr<SVFZContentModel>>& bgTaskArray() { return bgTaskArray_; }
  int hidenCount() const { return hidenCount_; }
  void setHidenCount(int count) { hidenCount_ = count; }

 private:
  struct Rest;

  // Waits for the rest of the last load, if any, and appends it.
  void joinRest() const;
  // Lets the rest of the last load go unjoined.
  void dropRest();

  std::string key_;
  mutable std::shared_ptr<SVFZContentModels> models_ = std::make_shared<SVFZContentModels>();
  mutable std::shared_ptr<Rest> rest_;
  std::vector<std::shared_ptr<SVFZContentModel>> bgTaskArray_;
  int hidenCount_ = 0;
};
