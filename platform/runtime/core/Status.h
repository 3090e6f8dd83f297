#pragma once

// Status and Result<T>: how the platform layer reports failure. A Status is ok or
// carries a domain, a code and a message; Result<T> is a value or a Status.
// Neither throws.

#include <optional>
#include <string>
#include <utility>

namespace rt {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status OK() { return Status(); }
  static Status Error(std::string domain, long code, std::string message) {
    Status s;
    s.ok_ = false;
    s.domain_ = std::move(domain);
    s.code_ = code;
    s.message_ = std::move(message);
    return s;
  }

  bool ok() const { return ok_; }
  const std::string& domain() const { return domain_; }
  long code() const { return code_; }
  const std::string& message() const { return message_; }
  std::string toString() const;

 private:
  bool ok_ = true;
  std::string domain_;
  long code_ = 0;
  std::string message_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Status status) : status_(std::move(status)) {}  // NOLINT

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace rt
