#pragma once

// Root of the hand-written JSON models. A model reads itself from a reply
// dictionary (initWithDictionary) and writes itself back (toDictionary) by these
// rules:
//   - reading takes "__modelDate" and "next" when the dictionary has them;
//     "__className" is never read;
//   - writing gives "__modelDate" when set, "next" when it is not the text "0",
//     and "__className" for every class but SVModel itself;
//   - a subclass reads each field from its own key and writes it back under that
//     key only when set; values are kept as they come.
// Subclasses that the model cache re-creates by "__className" register a
// factory with rt::ClassRegistry (registerFoundationClasses for this area).
//
// Made with create()/createWithDictionary() or SVModel::make<T>(); shared
// (std::shared_ptr). No locks: used by one thread at a time. Reports no errors.

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/model/SVClassModel.h"
#include "foundation/model/ModelObject.h"

class SVModel : public ModelObject {
 public:
  static std::shared_ptr<SVModel> create();
  static std::shared_ptr<SVModel> createWithDictionary(const rt::Json& dict);
  // Always a plain SVModel, whichever class it is called on.
  static std::shared_ptr<SVModel> modelWithDictionary(const rt::Json& dict);

  // A new T after its init / initWithDictionary.
  template <typename T>
  static std::shared_ptr<T> make() {
    auto model = std::make_shared<T>();
    model->init();
    return model;
  }
  template <typename T>
  static std::shared_ptr<T> makeWithDictionary(const rt::Json& dict) {
    auto model = std::make_shared<T>();
    model->initWithDictionary(dict);
    return model;
  }

  std::string className() const override { return "SVModel"; }

  // "next" is "0", "__modelDate" unset, "__className" the class name.
  virtual void init();
  // init, then "__modelDate" and "next" when present.
  virtual void initWithDictionary(const rt::Json& dict);
  rt::Json toDictionary() const override;
  rt::Json varList() const override;

  // No caller: kept because the archived fields below are readable and settable by a model's users.
  const SVField& _next() const;
  void set_next(SVField value) {
    next_ = std::move(value);
    nextIsDefault_ = false;
  }
  const SVField& _modelDate() const { return modelDate_; }
  void set_modelDate(SVField value) { modelDate_ = std::move(value); }
  // Nothing assigns it; it always reads as unset.
  const SVField& _serverDt() const { return serverDt_; }
  std::string _className() const { return classNameIsOwn_ ? className() : className_; }
  void set_className(std::string value) {
    className_ = std::move(value);
    classNameIsOwn_ = false;
  }
  const std::shared_ptr<SVClassModel>& classMdel() const { return classMdel_; }
  void setClassMdel(std::shared_ptr<SVClassModel> value) { classMdel_ = std::move(value); }

 protected:
  // toDictionary's keys in a dictionary with room for `more` keys after them,
  // for a subclass that writes its own: the keys are a list, and each
  // regrowth copies every value already in it.
  rt::Json dictionaryWithRoomFor(std::size_t more) const;

  // init gives "next" the text "0" and the class name of the model's own
  // class; both are kept as flags, not as values, since every model of a
  // reply would otherwise allocate them. A model never initialised has
  // neither (unset "next", empty class name).
  SVField next_;  // read only when nextIsDefault_ is false
  bool nextIsDefault_ = false;
  SVField modelDate_;
  SVField serverDt_;
  std::string className_;  // read only when classNameIsOwn_ is false
  bool classNameIsOwn_ = false;
  std::shared_ptr<SVClassModel> classMdel_;
};
