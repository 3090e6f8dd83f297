#pragma once

// Base of the relation reply models that are a list of keys: reading runs
// the model base's reading, then each key of the table into its field as the
// JSON gives it; writing is the base's dictionary plus every set field under
// its key, in table order. Derived names its table with a static keyTable().
// Plain models; one thread at a time.

#include <vector>

#include "foundation/model/SVFieldTable.h"

template <typename Derived>
class RelationKeyedModel : public SVModel {
 public:
  static std::shared_ptr<Derived> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<Derived>(dict);
  }
  void initWithDictionary(const rt::Json& dict) override {
    SVModel::initWithDictionary(dict);
    auto& self = static_cast<Derived&>(*this);
    svSetFields(self, Derived::keyTable(), std::nullopt);
    svReadFields(dict, self, Derived::keyTable());
  }
  rt::Json toDictionary() const override {
    return svDictionaryWithBase<SVModel>(static_cast<const Derived&>(*this), Derived::keyTable());
  }
};
