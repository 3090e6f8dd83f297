#pragma once

// One index section of a grouped list: its index text `key` and its members
// `models`, in order. Made by SVModels::sortByKey; a plain model, one thread at
// a time.

#include <memory>
#include <string>

#include "foundation/model/SVModels.h"

class SVURKeyModel : public SVModel {
 public:
  static std::shared_ptr<SVURKeyModel> create();

  std::string className() const override { return "SVURKeyModel"; }
  // SVModel's init, then an empty `models`.
  void init() override;
  rt::Json toDictionary() const override;

  const std::string& key() const { return key_; }
  void setKey(std::string key) { key_ = std::move(key); }
  const std::shared_ptr<SVModels>& models() const { return models_; }
  // No caller: kept because a key model's list is settable by whoever builds one.
  void setModels(std::shared_ptr<SVModels> models) { models_ = std::move(models); }

 private:
  std::string key_;
  std::shared_ptr<SVModels> models_;
};

// The list of sections that sortByKey returns; nothing of its own.
class SVURKeyModels : public SVModels {
 public:
  static std::shared_ptr<SVURKeyModels> create();
  std::string className() const override { return "SVURKeyModels"; }
};
