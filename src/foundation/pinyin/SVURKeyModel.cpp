/*
 * Holds an index section whose init supplies an empty member list, and writes the section out as a
 * dictionary.
 */
#include "foundation/pinyin/SVURKeyModel.h"

std::shared_ptr<SVURKeyModel> SVURKeyModel::create() { return make<SVURKeyModel>(); }

void SVURKeyModel::init() {
  SVModel::init();
  models_ = SVModels::create();
}

rt::Json SVURKeyModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  dict["key"] = key_;
  // A list set to null leaves "models" out.
  if (models_) dict["models"] = models_->toDictionary();
  return dict;
}

std::shared_ptr<SVURKeyModels> SVURKeyModels::create() { return make<SVURKeyModels>(); }
