#pragma once

// RequestResult: what the reply analysis gives for one reply and what a data
// controller hands on: nothing, an object (the answer model, or the reply
// envelope SVClassModel inside the analysis), the reply dictionary, or an
// error. An error is an rt::Status whose domain holds the text to show the
// user and whose code is the server's number (or, for a transport failure,
// the HTTP client's error). A plain value type.

#include <memory>
#include <variant>

#include "foundation/model/ModelObject.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

class RequestResult {
 public:
  RequestResult() = default;
  static RequestResult object(std::shared_ptr<ModelObject> object) { return RequestResult(Value(std::move(object))); }
  static RequestResult dictionary(rt::Json dict) { return RequestResult(Value(std::move(dict))); }
  static RequestResult error(rt::Status error) { return RequestResult(Value(std::move(error))); }

  bool isNothing() const { return std::holds_alternative<std::monostate>(value_); }
  bool isObject() const { return std::holds_alternative<std::shared_ptr<ModelObject>>(value_); }
  bool isDictionary() const { return std::holds_alternative<rt::Json>(value_); }
  bool isError() const { return std::holds_alternative<rt::Status>(value_); }

  // The object, or nothing when the result holds something else.
  std::shared_ptr<ModelObject> object() const {
    const auto* object = std::get_if<std::shared_ptr<ModelObject>>(&value_);
    return object ? *object : nullptr;
  }
  template <typename T>
  std::shared_ptr<T> objectAs() const {
    return std::dynamic_pointer_cast<T>(object());
  }
  // The dictionary, or null when the result holds something else.
  const rt::Json& dictionary() const {
    static const rt::Json null;
    const auto* dict = std::get_if<rt::Json>(&value_);
    return dict ? *dict : null;
  }
  // The error, or an ok status when the result holds something else.
  const rt::Status& error() const {
    static const rt::Status ok;
    const auto* error = std::get_if<rt::Status>(&value_);
    return error ? *error : ok;
  }

 private:
  using Value = std::variant<std::monostate, std::shared_ptr<ModelObject>, rt::Json, rt::Status>;
  explicit RequestResult(Value value) : value_(std::move(value)) {}

  Value value_;
};
