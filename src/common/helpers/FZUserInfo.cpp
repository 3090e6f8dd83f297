/*
 * Keeps only models that are not null in the map, so finding a key is enough to know its model
 * exists.
 */
#include "common/helpers/FZUserInfo.h"

std::shared_ptr<rt::Object> FZUserInfo::objectForKey(const std::string& key) const {
  auto it = models_.find(key);
  return it == models_.end() ? nullptr : it->second;
}

void FZUserInfo::setObject(const std::string& key, std::shared_ptr<rt::Object> model) {
  if (model) {
    models_[key] = std::move(model);
  } else {
    models_.erase(key);
  }
}

std::vector<std::string> FZUserInfo::allKeys() const {
  std::vector<std::string> keys{kType};
  // This order is fixed; the map itself would put u_req_model before u_req_parent_model.
  for (const char* key : {kReqParentModel, kReqModel, kResModel})
    if (models_.count(key)) keys.emplace_back(key);
  return keys;
}
