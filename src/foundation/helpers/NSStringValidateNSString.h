#pragma once

// NSStringValidateNSString: whether a text read from a reply is usable.
// Stateless, thread-safe.

#include "platform/runtime/core/Json.h"

class NSStringValidateNSString {
 public:
  // NO for JSON null (checked first), for anything that is no text, for "" and
  // for a text that contains "null" anywhere (case-sensitive); YES otherwise.
  // A plain text converts to a JSON text.
  // No caller: kept because it is one of the text helpers offered to the screens.
  static bool isAvailableNSString(const rt::Json& receiver);
};
