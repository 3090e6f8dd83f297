#pragma once

// NSDictionaryExtension: defaulting and list-shaped reads of reply
// dictionaries (rt::Json objects), their "key=value" text and a deep copy. The
// receiver is the first argument. Stateless, thread-safe; a receiver that is
// no dictionary reads as empty.

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"

class NSDictionaryExtension {
 public:
  // The value under the key when the dictionary is not empty and the value is
  // present and not null; otherwise the default.
  static rt::Json valueForKey(const rt::Json& receiver, std::string_view key, const rt::Json& defaults);
  // One piece per entry, in the dictionary's order: key, pair text, value (a
  // text between double quotes, anything else bare); joined with the joint text.
  // No caller: kept because it is one of the dictionary helpers offered to the screens.
  static std::string componentsJoinedByString(const rt::Json& receiver, std::string_view pair,
                                              std::string_view joint);
  // A new dictionary with every value copied, nested ones included.
  // No caller: kept because it is one of the dictionary helpers offered to the screens.
  static rt::Json mutableDeepCopy(const rt::Json& receiver);
  // Nothing when the key has no value; the value when it is an array; otherwise
  // a one-element array holding it.
  static std::optional<rt::Json> arrayValueForKey(const rt::Json& receiver, std::string_view key);
  // The same for a dotted key path ("data.items"); a step through an array
  // reads that key of each of its dictionaries.
  static std::optional<rt::Json> arrayValueForKeyPath(const rt::Json& receiver, std::string_view keyPath);
};
