#pragma once

// The list model: an ordered `items` array, built from an array or from a
// dictionary of the form {"items": [...]}, enumerable in order, and grouped into
// index sections by sortByKey. A list class of a given element class replaces
// addValueWithDictionary so that it makes one element of that class per
// dictionary and returns it (nothing when none was made).
//
// Items are objects: models, plain records, or boxed JSON values for elements
// that are not dictionaries. Shared (std::shared_ptr); no locks; one thread at a
// time. Reports no errors: what cannot be read is left out.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"

class SVURKeyModels;

class SVModels : public SVModel {
 public:
  using Items = std::vector<std::shared_ptr<ModelObject>>;

  static std::shared_ptr<SVModels> create();
  static std::shared_ptr<SVModels> createWithArray(const rt::Json& array);
  static std::shared_ptr<SVModels> createWithDictionary(const rt::Json& dict);
  // Always a plain SVModels of plain SVModel objects, one per dictionary element.
  static std::shared_ptr<SVModels> modelWithDictionary(const rt::Json& array);

  std::string className() const override { return "SVModels"; }

  void init() override;
  void initWithArray(const rt::Json& array);
  // An array goes through initWithArray; otherwise SVModel's reading, then
  // addValueWithDictionary for each dictionary of "items", in order.
  void initWithDictionary(const rt::Json& dict) override;

  // Each element in order: a dictionary through addValueWithDictionary, any
  // other value appended as it is (boxed).
  void addValueWithArray(const rt::Json& array);
  // Base form: appends a plain SVModel and returns the list itself. A list of
  // another element class returns the element, or nothing when none was made.
  virtual std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict);
  // A dictionary goes through addValueWithDictionary; any other value is appended
  // boxed. Returns the list.
  std::shared_ptr<SVModels> addObject(const rt::Json& value);
  std::shared_ptr<SVModels> addObject(std::shared_ptr<ModelObject> object);

  size_t count() const { return items_.size(); }
  std::shared_ptr<ModelObject> objectAtIndex(size_t index) const;
  // The item as T, or nullptr when it is not one.
  template <typename T>
  std::shared_ptr<T> objectAtIndexAs(size_t index) const {
    return std::dynamic_pointer_cast<T>(objectAtIndex(index));
  }
  Items::const_iterator begin() const { return items_.begin(); }
  Items::const_iterator end() const { return items_.end(); }

  // Each item's dictionary, in order.
  rt::Json toArray() const;
  // SVModel's dictionary plus "items": toArray().
  rt::Json toDictionary() const override;

  // Groups the items that adopt SVURKeyModelDelegate into index sections: one
  // section per sort text, sections in ascending text order with "#" last, the
  // members of a section in compare order (equal ones in arrival order). Items
  // that give no sort text are left out.
  std::shared_ptr<SVURKeyModels> sortByKey(const std::string& key) const;
  // The key of each element (for the list that sortByKey returns).
  // No caller: kept because a list may give the keys of its elements.
  std::vector<std::string> allKeys() const;

  const Items& items() const { return items_; }
  Items& items() { return items_; }
  // No caller: kept because a list's items may be replaced by whoever builds one.
  void setItems(Items items) { items_ = std::move(items); }

 protected:
  // The element list form of addValueWithDictionary: a T made from the
  // dictionary, appended when made, and returned.
  template <typename T>
  std::shared_ptr<ModelObject> appendElement(const rt::Json& dict) {
    std::shared_ptr<T> element = T::createWithDictionary(dict);
    if (element) items_.push_back(element);
    return element;
  }

  Items items_;
};

// A JSON value that is not a dictionary, kept as an item of a list. It has no
// dictionary form of its own, so a list writes it in the archive form. Its
// name keeps the prefix: archives already written name the class.
class SVBoxedValue : public ModelObject {
 public:
  static std::shared_ptr<SVBoxedValue> create(rt::Json value);
  std::string className() const override { return "SVBoxedValue"; }
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  rt::Json value;
};
