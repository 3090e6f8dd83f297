#pragma once

// The model cache: whole models stored through their dictionary form and
// re-created by its "__className" (which must name a class registered with
// rt::ClassRegistry). Screens key entries by their class name and the user id,
// request controllers by their request's cache key. The application shell
// calls clearCacheAll at sign-out.
//
// Shared instance (SObject), separate from SVModelManager's. Thread-safe; a
// model is turned into its dictionary by setModelCache on the caller's thread
// (the model stays the caller's to change), so a read of its key right after
// finds it; only the file write is queued. Failures give nothing.

#include <memory>
#include <string>

#include "foundation/cache/SVModelManager.h"
#include "foundation/model/SVModel.h"

class SVCachedModel : public SVModelManager {
 public:
  static std::shared_ptr<SVCachedModel> SObject();
  static void free();

  std::string className() const override { return "SVCachedModel"; }

  // A new object of the stored "__className" made from the stored dictionary;
  // nothing for an empty key, no entry, or a class that is unknown or no model.
  std::shared_ptr<SVModel> modelCacheForKey(const std::string& key);
  // Stores a model's dictionary under the key; a missing model deletes the key;
  // an object that is no model is not stored.
  void setModelCache(const std::shared_ptr<ModelObject>& model, const std::string& key);
  // The same, the file written in the list form (see SVModelManager).
  void setModelCache(const std::shared_ptr<ModelObject>& model, const std::string& key, ListForm form);
  // deleteForKey on the shared cache, whatever the receiver.
  void delCacheForKey(const std::string& key);

  // On the shared cache: deleteForKey, and deleteAllCache followed by forgetting
  // the user (sign-out).
  // No caller: kept because sign-out may drop one cached entry by its key.
  static void deleteCacheForKey(const std::string& key);
  static void clearCacheAll();

 private:
  void storeModel(const std::shared_ptr<ModelObject>& model, const std::string& key, std::optional<ListForm> form);
};
