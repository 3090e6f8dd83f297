#pragma once

// HTTP header fields in the order they were set. Names compare without regard
// to case: set() replaces every field of that name (so a request carries one
// User-Agent however often it is set), add() keeps earlier ones (a reply may
// repeat Set-Cookie). A plain value type; not thread-safe.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields);

  // Replaces every field named `name` by one field, placed where the first was.
  void set(std::string_view name, std::string value);
  void add(std::string name, std::string value);
  void remove(std::string_view name);
  void clear() { fields_.clear(); }

  bool has(std::string_view name) const;
  // The first value of the name.
  std::optional<std::string> get(std::string_view name) const;
  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }
  std::size_t size() const { return fields_.size(); }

  static bool sameName(std::string_view a, std::string_view b);

 private:
  std::vector<Field> fields_;
};

}  // namespace net
