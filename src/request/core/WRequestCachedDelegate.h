#pragma once

// WRequestCachedDelegate: the cache hooks of a request controller, keyed by
// request type: the cache key, the model to store, and the model loaded back.
// Every operation is optional: the default bodies answer nothing. A
// controller is its own cache delegate unless told otherwise; held weakly.
// Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SVModel;
class ModelObject;

class WRequestCachedDelegate {
 public:
  virtual ~WRequestCachedDelegate() = default;

  // The cache key of the type.
  virtual std::optional<std::string> cachekeyName(std::int32_t type) {
    (void)type;
    return std::nullopt;
  }
  // The object to store for the type.
  virtual std::shared_ptr<ModelObject> cacheDatas(std::int32_t type) {
    (void)type;
    return nullptr;
  }
  // Receives a model loaded from the cache for the type.
  virtual void setCacheDatas(const std::shared_ptr<SVModel>& model, std::int32_t type) { (void)model, (void)type; }
};
