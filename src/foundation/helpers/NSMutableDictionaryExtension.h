#pragma once

// NSMutableDictionaryExtension: a write that skips values equal to a default,
// so that a dictionary of request fields carries only what was chosen.
// Stateless, thread-safe (the caller owns the dictionary).

#include <string_view>

#include "platform/runtime/core/Json.h"

class NSMutableDictionaryExtension {
 public:
  // Stores the value under the key unless it is null or equal to the default:
  // two texts are equal as texts, two numbers (bools count as numbers) when
  // they compare the same; a value of any other kind is always stored. A
  // receiver that is null becomes a dictionary; one of another kind is left.
  static void setValue(rt::Json& receiver, const rt::Json& value, std::string_view key, const rt::Json& defaults);
};
