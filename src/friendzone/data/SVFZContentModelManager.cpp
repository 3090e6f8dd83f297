#include "friendzone/data/SVFZContentModelManager.h"

#include "foundation/cache/SVCachedModel.h"
#include "friendzone/FriendZoneServices.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Where the feed keeps each post's children in the cache's list form.
constexpr const char* kChildrenKey = "dicModels";

}  // namespace

void SVFZContentModelManager::load(std::vector<std::shared_ptr<SVFZContentModel>> pending) {
  registerFriendZoneClasses();
  // The stored value itself, shared with the cache: the posts keep their
  // children's stored dictionaries and make each child when it is first
  // asked for, so the first screen pays for the posts, not their children.
  // From a list file the children are not even read until then.
  auto list = SVCachedModel::SObject()->sharedListForKey(key_);
  auto models = std::make_shared<SVFZContentModels>();
  if (list && list->head().is_object() && rt::valueForKey(list->head(), "__className") == models->className()) {
    models->SVModel::initWithDictionary(list->head());
    auto& posts = models->items();
    posts.reserve(list->count());
    for (std::size_t i = 0; i < list->count(); ++i) {
      if (!list->item(i).is_object()) continue;
      auto post = SVFZContentModel::createWithStoredDictionary(list->value(), list->item(i));
      if (auto children = list->deferred(i, kChildrenKey)) {
        post->dicModels = FriendZoneChildren::fromLoader([children = *children] { return children.readShared(); });
      }
      posts.push_back(std::move(post));
    }
  } else {
    models->init();
  }
  // What the posts were read from (a list file's index is tens of thousands
  // of values, unused once the posts are made) is let go off the main thread.
  if (list) rt::globalQueue()->async([list = std::move(list)]() mutable { list.reset(); });
  // The previous list goes after the new one is in place.
  std::swap(models_, models);
  bgTaskArray_ = std::move(pending);
}

void SVFZContentModelManager::save() const {
  SVCachedModel::SObject()->setModelCache(models_, key_, SVModelManager::ListForm{{kChildrenKey}});
}

int SVFZContentModelManager::getCount() const {
  return static_cast<int>(models_->count() + bgTaskArray_.size()) - hidenCount_;
}

std::shared_ptr<SVFZContentModel> SVFZContentModelManager::getModelByIndex(int index) const {
  if (index < 0) return nullptr;
  const int pending = static_cast<int>(bgTaskArray_.size());
  if (index < pending) return bgTaskArray_[static_cast<std::size_t>(index)];
  const int cached = index + hidenCount_ - pending;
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
  auto& items = models_->items();
  if (cached < 0 || cached >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + cached);
}

void SVFZContentModelManager::appendModels(const SVFZContentModels& page) {
  for (const auto& item : page) models_->addObject(item);
}

std::shared_ptr<SVFZContentModel> SVFZContentModelManager::getModelByID(const std::string& messageId) const {
  const int index = getModelIndexByID(messageId);
  return index == kNotFound ? nullptr : getModelByIndex(index);
}

int SVFZContentModelManager::getModelIndexByID(const std::string& messageId) const {
  if (messageId.empty()) return kNotFound;
  const int pending = static_cast<int>(bgTaskArray_.size());
  for (std::size_t i = 0; i < models_->count(); ++i) {
    auto post = models_->objectAtIndexAs<SVFZContentModel>(i);
    if (post && post->messageID == messageId) return static_cast<int>(i) + pending - hidenCount_;
  }
  return kNotFound;
}
