#pragma once

// What a record adopts to fill itself from one JSON dictionary of a server
// reply. An interface; no state.

#include "platform/runtime/core/Json.h"

class SVJsonParse {
 public:
  virtual ~SVJsonParse() = default;
  // Fills the record from the dictionary; keys that are absent leave their fields.
  virtual void getDataFromJsonDictionary(const rt::Json& dict) = 0;
};
