#include "friendzone/data/SVFZContentModelManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "foundation/cache/SVCachedModel.h"
#include "friendzone/FriendZoneServices.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Where the feed keeps each post's children in the cache's list form.
constexpr const char* kChildrenKey = "dicModels";
// How long after a load the rest of its posts begin to be made.
constexpr auto kRestDelay = std::chrono::milliseconds(300);

// The post of item i, its children left where they are until asked for;
// null for an item that is no post, and for a damaged one (logged).
std::shared_ptr<SVFZContentModel> postAt(const CachedList& list, std::size_t i) {
  auto item = list.item(i);
  if (!item.ok()) {
    rt::Log::error("{}; the cached post is left out", item.status().toString());
    return nullptr;
  }
  if (!item->value().is_object()) return nullptr;
  auto post = SVFZContentModel::createWithStoredDictionary(item->owner(), item->value());
  if (auto children = item->deferred(kChildrenKey)) {
    post->dicModels = FriendZoneChildren::fromLoader([children = *children] { return children.readShared(); });
  }
  return post;
}

}  // namespace

// The posts of a load after its first ones, made on the global queue, or
// on the main thread when they are needed before that has begun.
struct SVFZContentModelManager::Rest {
  std::shared_ptr<const CachedList> list;  // until made
  std::size_t first = 0;
  std::atomic<bool> claimed{false};
  std::atomic<bool> dropped{false};
  std::mutex mutex;  // guards done and posts
  std::condition_variable made;
  bool done = false;
  std::vector<std::shared_ptr<SVFZContentModel>> posts;
  // Main thread only.
  std::size_t counted = 0;  // the items the count includes for it
  const SVFZContentModelManager* owner = nullptr;
  std::function<void()> countChanged;

  // True for the one caller that makes the posts.
  bool claim() { return !claimed.exchange(true); }
  // Makes the posts (unless dropped meanwhile) and lets the list go.
  void make() {
    std::vector<std::shared_ptr<SVFZContentModel>> madePosts;
    madePosts.reserve(list->count() - first);
    for (std::size_t i = first; i < list->count() && !dropped.load(std::memory_order_relaxed); ++i) {
      if (auto post = postAt(*list, i)) madePosts.push_back(std::move(post));
    }
    list.reset();
    {
      std::lock_guard<std::mutex> guard(mutex);
      posts = std::move(madePosts);
      done = true;
    }
    made.notify_all();
  }
};

SVFZContentModelManager::~SVFZContentModelManager() { dropRest(); }

void SVFZContentModelManager::load(std::vector<std::shared_ptr<SVFZContentModel>> pending, std::size_t firstPosts,
                                   std::function<void()> countChanged) {
  registerFriendZoneClasses();
  dropRest();
  // The stored value itself, shared with the cache: the posts keep their
  // children's stored dictionaries and make each child when it is first
  // asked for, so the first screen pays for the posts, not their children.
  // From a list file the children are not even read until then, and the
  // posts after the first ones are read off the main thread.
  auto list = SVCachedModel::SObject()->sharedListForKey(key_);
  auto models = std::make_shared<SVFZContentModels>();
  std::shared_ptr<Rest> rest;
  if (list && list->head().is_object() && rt::valueForKey(list->head(), "__className") == models->className()) {
    models->SVModel::initWithDictionary(list->head());
    auto& posts = models->items();
    posts.reserve(list->count());
    const std::size_t first = std::min(firstPosts, list->count());
    for (std::size_t i = 0; i < first; ++i) {
      if (auto post = postAt(*list, i)) posts.push_back(std::move(post));
    }
    if (first < list->count()) {
      rest = std::make_shared<Rest>();
      rest->counted = list->count() - first;
      rest->owner = this;
      rest->countChanged = std::move(countChanged);
      rest->list = std::move(list);
      rest->first = first;
      // Started once the first screen is drawn, so as not to take its cores.
      rt::afterDelay(kRestDelay, rt::globalQueue(), [rest] {
        if (!rest->claim()) return;
        rest->make();
        rt::mainQueue()->async([rest] {
          if (rest->owner) rest->owner->joinRest();
        });
      });
    }
  } else {
    models->init();
  }
  // What the posts were read from (a list file's index is tens of thousands
  // of values, unused once the posts are made) is let go off the main thread.
  if (list) rt::globalQueue()->async([list = std::move(list)]() mutable { list.reset(); });
  // The previous list goes after the new one is in place.
  std::swap(models_, models);
  rest_ = std::move(rest);
  bgTaskArray_ = std::move(pending);
}

void SVFZContentModelManager::joinRest() const {
  if (!rest_) return;
  const auto rest = std::exchange(rest_, nullptr);
  rest->owner = nullptr;
  if (rest->claim()) rest->make();
  std::vector<std::shared_ptr<SVFZContentModel>> posts;
  {
    std::unique_lock<std::mutex> lock(rest->mutex);
    rest->made.wait(lock, [&] { return rest->done; });
    posts = std::move(rest->posts);
  }
  auto& items = models_->items();
  items.insert(items.end(), std::make_move_iterator(posts.begin()), std::make_move_iterator(posts.end()));
  if (posts.size() != rest->counted && rest->countChanged) rt::mainQueue()->async(rest->countChanged);
}

void SVFZContentModelManager::dropRest() {
  if (!rest_) return;
  rest_->owner = nullptr;
  rest_->dropped.store(true, std::memory_order_relaxed);
  rest_.reset();
}

const std::shared_ptr<SVFZContentModels>& SVFZContentModelManager::models() const {
  joinRest();
  return models_;
}

void SVFZContentModelManager::setModels(std::shared_ptr<SVFZContentModels> models) {
  dropRest();
  models_ = std::move(models);
}

void SVFZContentModelManager::save() const {
  joinRest();
  SVCachedModel::SObject()->setModelCache(models_, key_, SVModelManager::ListForm{{kChildrenKey}});
}

int SVFZContentModelManager::getCount() const {
  const std::size_t rest = rest_ ? rest_->counted : 0;
  return static_cast<int>(models_->count() + rest + bgTaskArray_.size()) - hidenCount_;
}

std::shared_ptr<SVFZContentModel> SVFZContentModelManager::getModelByIndex(int index) const {
  if (index < 0) return nullptr;
  const int pending = static_cast<int>(bgTaskArray_.size());
  if (index < pending) return bgTaskArray_[static_cast<std::size_t>(index)];
  const int cached = index + hidenCount_ - pending;
  if (cached >= static_cast<int>(models_->count())) joinRest();
  if (cached < 0 || cached >= static_cast<int>(models_->count())) return nullptr;
  return models_->objectAtIndexAs<SVFZContentModel>(static_cast<std::size_t>(cached));
}

int SVFZContentModelManager::getModelIndex(const std::shared_ptr<SVFZContentModel>& model) const {
  const int pending = static_cast<int>(bgTaskArray_.size());
  for (int i = 0; i < pending; ++i) {
    if (bgTaskArray_[static_cast<std::size_t>(i)] == model) return i;
  }
  for (std::size_t i = 0; i < models_->count(); ++i) {
    if (models_->objectAtIndex(i) == model) return static_cast<int>(i) + pending - hidenCount_;
  }
  return kNotFound;
}

void SVFZContentModelManager::removeModelAtIndex(int index) {
  if (index < 0) return;
  const int pending = static_cast<int>(bgTaskArray_.size());
  if (index < pending) {
    bgTaskArray_.erase(bgTaskArray_.begin() + index);
    return;
  }
  const int cached = index + hidenCount_ - pending;
  if (cached >= static_cast<int>(models_->count())) joinRest();
  auto& items = models_->items();
  if (cached < 0 || cached >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + cached);
}

void SVFZContentModelManager::appendModels(const SVFZContentModels& page) {
  joinRest();
  for (const auto& item : page) models_->addObject(item);
}

std::shared_ptr<SVFZContentModel> SVFZContentModelManager::getModelByID(const std::string& messageId) const {
  const int index = getModelIndexByID(messageId);
  return index == kNotFound ? nullptr : getModelByIndex(index);
}

int SVFZContentModelManager::getModelIndexByID(const std::string& messageId) const {
  if (messageId.empty()) return kNotFound;
  joinRest();
  const int pending = static_cast<int>(bgTaskArray_.size());
  for (std::size_t i = 0; i < models_->count(); ++i) {
    auto post = models_->objectAtIndexAs<SVFZContentModel>(i);
    if (post && post->messageID == messageId) return static_cast<int>(i) + pending - hidenCount_;
  }
  return kNotFound;
}
