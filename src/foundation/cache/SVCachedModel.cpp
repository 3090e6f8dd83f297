#include "foundation/cache/SVCachedModel.h"

#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"

std::shared_ptr<SVCachedModel> SVCachedModel::SObject() {
  return SharedInstance<SVCachedModel>::get();
}

void SVCachedModel::free() { SharedInstance<SVCachedModel>::free(); }

std::shared_ptr<SVModel> SVCachedModel::modelCacheForKey(const std::string& key) {
  if (key.empty()) return nullptr;
  std::shared_ptr<const rt::Json> stored = sharedValueForKey(key);
  if (!stored || !stored->is_object()) return nullptr;
  const rt::Json& name = rt::valueForKey(*stored, "__className");
  if (!name.is_string()) return nullptr;
  auto model = std::dynamic_pointer_cast<SVModel>(
      rt::ClassRegistry::shared().create(name.get<std::string>()));
  if (!model) return nullptr;
  model->initWithDictionary(*stored);
  return model;
}

void SVCachedModel::setModelCache(const std::shared_ptr<ModelObject>& model, const std::string& key) {
  storeModel(model, key, std::nullopt);
}

void SVCachedModel::setModelCache(const std::shared_ptr<ModelObject>& model, const std::string& key, ListForm form) {
  storeModel(model, key, std::move(form));
}

void SVCachedModel::storeModel(const std::shared_ptr<ModelObject>& model, const std::string& key,
                               std::optional<ListForm> form) {
  if (key.empty()) return;
  if (!model) {
    deleteForKey(key);
    return;
  }
  auto asModel = std::dynamic_pointer_cast<SVModel>(model);
  if (!asModel) return;
  // The model stays its caller's, who may change it as soon as this returns
  // (a feed appends its next page, a praise changes a post): its dictionary is
  // taken now, on the caller's thread; only the file write is queued.
  storeValue(currentBinding(), asModel->toDictionary(), key, std::move(form));
}

void SVCachedModel::delCacheForKey(const std::string& key) { SObject()->deleteForKey(key); }

void SVCachedModel::deleteCacheForKey(const std::string& key) { SObject()->delCacheForKey(key); }

void SVCachedModel::clearCacheAll() {
  auto cache = SObject();
  cache->deleteAllCache();
  cache->releaseUser();
}
