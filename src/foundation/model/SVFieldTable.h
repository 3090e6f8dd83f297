#pragma once

// The key table of a model class: which dictionary key each of its SVField
// members reads from and writes to, in declaration order. The models of the
// program differ mostly in their tables; these helpers apply the shared rules
// (read a key only when present, write a field only when set).

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "foundation/model/SVModel.h"
#include "foundation/model/ModelObject.h"

template <typename T>
struct FieldKey {
  const char* key;
  SVField T::*field;
};

template <typename T, size_t N>
using SVFieldTable = std::array<FieldKey<T>, N>;

template <typename T, typename Table>
void svReadFields(const rt::Json& dict, T& object, const Table& table) {
  for (const auto& entry : table) ModelObject::readField(dict, entry.key, object.*entry.field);
}

template <typename T, typename Table>
void svWriteFields(rt::Json& dict, const T& object, const Table& table) {
  for (const auto& entry : table) ModelObject::writeField(dict, entry.key, object.*entry.field);
}

template <typename T, typename Table>
void svSetFields(T& object, const Table& table, const SVField& value) {
  for (const auto& entry : table) object.*entry.field = value;
}

// The reading of the classes whose initWithDictionary runs only SVModel's init
// (no defaults of their own, no "__modelDate" or "next"): every own field
// unset, then the own keys of a dictionary that holds at least one entry.
template <typename T, typename Table>
void svReadOwnKeys(T& model, const rt::Json& dict, const Table& table) {
  svSetFields(model, table, std::nullopt);
  if (dict.is_object() && !dict.empty()) svReadFields(dict, model, table);
}

// A model's dictionary: its base class's (Base::toDictionary) plus its own set
// fields.
template <typename Base, typename T, typename Table>
rt::Json svDictionaryWithBase(const T& model, const Table& table) {
  rt::Json dict = model.Base::toDictionary();
  svWriteFields(dict, model, table);
  return dict;
}

// A plain record that reads and writes only the keys of its table (no base
// keys, no "__className"). Derived names its table with a static keyTable().
template <typename Derived>
class KeyedRecord : public ModelObject {
 public:
  static std::shared_ptr<Derived> createWithDictionary(const rt::Json& dict) {
    auto record = std::make_shared<Derived>();
    record->initWithDictionary(dict);
    return record;
  }
  // Every field from its key; an absent key leaves it unset.
  void initWithDictionary(const rt::Json& dict) {
    auto& self = static_cast<Derived&>(*this);
    svSetFields(self, Derived::keyTable(), std::nullopt);
    svReadFields(dict, self, Derived::keyTable());
  }
  // A new dictionary with every set field under its key.
  rt::Json toDictionary() const override {
    rt::Json dict = rt::Json::object();
    svWriteFields(dict, static_cast<const Derived&>(*this), Derived::keyTable());
    return dict;
  }
};

// A model whose initWithDictionary runs only SVModel's init and then reads its
// own keys (svReadOwnKeys), and whose dictionary is SVModel's plus its own set
// fields. With kEmptyTextDefaults its init sets every own field to "".
// Derived names its table with a static keyTable().
template <typename Derived, bool kEmptyTextDefaults>
class OwnKeysModel : public SVModel {
 public:
  static std::shared_ptr<Derived> create() { return make<Derived>(); }
  static std::shared_ptr<Derived> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<Derived>(dict);
  }
  void init() override {
    SVModel::init();
    if (kEmptyTextDefaults) svSetFields(self(), Derived::keyTable(), rt::Json(""));
  }
  void initWithDictionary(const rt::Json& dict) override {
    SVModel::init();
    svReadOwnKeys(self(), dict, Derived::keyTable());
  }
  rt::Json toDictionary() const override {
    return svDictionaryWithBase<SVModel>(static_cast<const Derived&>(*this), Derived::keyTable());
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};
