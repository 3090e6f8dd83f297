#pragma once

// How friend-zone models read and write their keys: a missing or null key is
// an absent value, texts and numbers are read whatever JSON type they came
// as, and only set values are written back. Shared by the display models and
// the send models so that both map their dictionaries the same way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/values/JsonValue.h"

namespace fzfields {

inline std::optional<std::string> text(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

inline std::optional<long long> number(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::longLongValue(value);
}

// The value under `key`: set in place when the key is there, else appended.
inline void put(rt::Json& dict, std::string_view key, rt::Json value) {
  if (dict.is_null()) dict = rt::Json::object();
  auto& object = dict.get_ref<rt::Json::object_t&>();
  auto it = object.find(key);
  if (it != object.end()) {
    it->second = std::move(value);
  } else {
    object.emplace_back(std::string(key), std::move(value));
  }
}

template <typename T>
void write(rt::Json& dict, std::string_view key, const std::optional<T>& value) {
  if (value) put(dict, key, rt::Json(*value));
}

// The value under a key the dictionary does not hold yet (a model writing
// its own keys after SVModel's): appended without searching the keys.
inline void append(rt::Json& dict, std::string_view key, rt::Json value) {
  if (dict.is_null()) dict = rt::Json::object();
  dict.get_ref<rt::Json::object_t&>().emplace_back(std::string(key), std::move(value));
}

template <typename T>
void appendSet(rt::Json& dict, std::string_view key, const std::optional<T>& value) {
  if (value) append(dict, key, rt::Json(*value));
}

// The entries of a list as texts; empty when the key holds no list.
inline std::vector<std::string> texts(const rt::Json& dict, const char* key) {
  std::vector<std::string> out;
  const rt::Json& value = rt::valueForKey(dict, key);
  if (!value.is_array()) return out;
  for (const auto& entry : value) out.push_back(rt::stringValue(entry));
  return out;
}

}  // namespace fzfields
