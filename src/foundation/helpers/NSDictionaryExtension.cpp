/*
 * Reads values out of JSON dictionaries, with a fallback or in list shape, and turns a dictionary
 * into text. The list-shaped reads share valueAtKey, which takes one step into an object or across
 * an array, and asArray, which gives the result its final form. A missing key travels through them
 * as an empty optional, while a key missing inside an array element becomes null in the collected
 * list.
 */
#include "foundation/helpers/NSDictionaryExtension.h"

#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Empty stays empty, so a caller can tell a missing key from an empty list. A stored null counts
// as a value and comes back as [null].
std::optional<rt::Json> asArray(std::optional<rt::Json> value) {
  if (!value) return std::nullopt;
  if (value->is_array()) return value;
  return rt::Json::array({std::move(*value)});
}

// The value at one key; an array reads the key of each of its dictionaries.
std::optional<rt::Json> valueAtKey(const rt::Json& value, const std::string& key) {
  if (value.is_object()) {
    auto it = value.find(key);
    if (it == value.end()) return std::nullopt;
    return *it;
  }
  if (value.is_array()) {
    rt::Json collected = rt::Json::array();
    for (const auto& element : value) {
      auto found = valueAtKey(element, key);
      // The null keeps results in line with the elements: [{"id":1},{}] read at id gives [1,null].
      collected.push_back(found ? *found : rt::Json());
    }
    return collected;
  }
  // Texts, numbers and null have no keys, so a path that goes on past one ends without a value.
  return std::nullopt;
}

}  // namespace

rt::Json NSDictionaryExtension::valueForKey(const rt::Json& receiver, std::string_view key, const rt::Json& defaults) {
  if (!receiver.is_object() || receiver.empty()) return defaults;
  const rt::Json& value = rt::valueForKey(receiver, key);
  return value.is_null() ? defaults : value;
}

std::string NSDictionaryExtension::componentsJoinedByString(const rt::Json& receiver, std::string_view pair,
                                                            std::string_view joint) {
  if (!receiver.is_object()) return "";
  std::string text;
  bool first = true;
  for (const auto& [key, value] : receiver.items()) {
    if (!first) text += joint;
    first = false;
    text += key;
    text += pair;
    text += value.is_string() ? "\"" + value.get<std::string>() + "\"" : rt::stringValue(value);
  }
  return text;
}

rt::Json NSDictionaryExtension::mutableDeepCopy(const rt::Json& receiver) {
  // JSON values are values: a copy shares nothing with the receiver.
  return receiver.is_object() ? receiver : rt::Json::object();
}

std::optional<rt::Json> NSDictionaryExtension::arrayValueForKey(const rt::Json& receiver, std::string_view key) {
  if (!receiver.is_object()) return std::nullopt;
  return asArray(valueAtKey(receiver, std::string(key)));
}

std::optional<rt::Json> NSDictionaryExtension::arrayValueForKeyPath(const rt::Json& receiver,
                                                                    std::string_view keyPath) {
  if (!receiver.is_object()) return std::nullopt;
  std::optional<rt::Json> value = receiver;
  // For {"data":[{"id":1},{"id":2}]} and data.id, the first step gives the array and the second
  // [1,2].
  for (const std::string& key : rt::split(keyPath, ".")) {
    value = valueAtKey(*value, key);
    if (!value) return std::nullopt;
  }
  return asArray(std::move(value));
}
