#pragma once

// TeacherRecord and TeacherList: the shape every teacher reply record and
// list shares. A record runs SVModel's reading ("__modelDate", "next") and
// then takes each key of its table exactly as it came (a number stays a
// number where text is declared, null stays null, a missing key stays
// unset); it writes SVModel's dictionary back plus each set field in table
// order. A list makes one element of its element class per dictionary.
// Derived records name their table with a static keyTable(). Plain models;
// one thread at a time; nothing fails.

#include <memory>

#include "foundation/model/SVFieldTable.h"
#include "foundation/model/SVModels.h"

template <typename Derived>
class TeacherRecord : public SVModel {
 public:
  static std::shared_ptr<Derived> createWithDictionary(const rt::Json& dict) {
    return SVModel::makeWithDictionary<Derived>(dict);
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

template <typename Element>
class TeacherList : public SVModels {
 public:
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<Element>(dict);
  }
  std::shared_ptr<Element> element(size_t index) const { return objectAtIndexAs<Element>(index); }
};
