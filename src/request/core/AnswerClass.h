#pragma once

// AnswerClass: the class a request's reply is decoded into, named by the
// data controller that sends it. The reply analysis asks only what kind of
// class it is and for a new object of it:
//   dictionary()  the raw reply dictionary (class name "NSDictionary");
//   of<T>()       a list model (T derives from SVModels), a model (T derives
//                 from SVModel) or some other class, told apart at compile time;
//   none()        no class: the reply dictionary comes back.
// A small value type; copies share the factory. Thread-safe to read.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/model/SVModel.h"
#include "foundation/model/SVModels.h"
#include "platform/runtime/core/Json.h"

class AnswerClass {
 public:
  enum class Kind { None, Dictionary, Models, Model, Other };

  AnswerClass() = default;
  static AnswerClass none() { return AnswerClass(); }
  static AnswerClass dictionary() { return AnswerClass(Kind::Dictionary, "NSDictionary", nullptr); }

  template <typename T>
  static AnswerClass of() {
    if constexpr (std::is_base_of_v<SVModels, T>) {
      return AnswerClass(Kind::Models, T().className(), [] { return std::static_pointer_cast<SVModel>(SVModel::make<T>()); });
    } else if constexpr (std::is_base_of_v<SVModel, T>) {
      return AnswerClass(Kind::Model, T().className(), [] { return std::static_pointer_cast<SVModel>(std::make_shared<T>()); });
    } else {
      return AnswerClass(Kind::Other, typeid(T).name(), nullptr);
    }
  }

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }

  // A list model made by init (Kind::Models); nothing for other kinds.
  std::shared_ptr<SVModels> newModels() const;
  // A model made by initWithDictionary with the dictionary (Kind::Model);
  // nothing for other kinds.
  std::shared_ptr<SVModel> newModel(const rt::Json& dict) const;

 private:
  using Factory = std::function<std::shared_ptr<SVModel>()>;
  AnswerClass(Kind kind, std::string name, Factory factory)
      : kind_(kind), name_(std::move(name)), factory_(std::move(factory)) {}

  Kind kind_ = Kind::None;
  std::string name_;
  Factory factory_;
};

inline std::shared_ptr<SVModels> AnswerClass::newModels() const {
  if (kind_ != Kind::Models || !factory_) return nullptr;
  return std::static_pointer_cast<SVModels>(factory_());
}

inline std::shared_ptr<SVModel> AnswerClass::newModel(const rt::Json& dict) const {
  if (kind_ != Kind::Model || !factory_) return nullptr;
  auto model = factory_();
  model->initWithDictionary(dict);
  return model;
}
