/*
 * Judges whether a JSON value is usable text, checking its type before its characters are read.
 */
#include "foundation/helpers/NSStringValidateNSString.h"

#include <string>

bool NSStringValidateNSString::isAvailableNSString(const rt::Json& receiver) {
  if (receiver.is_null() || !receiver.is_string()) return false;
  const std::string& text = receiver.get_ref<const std::string&>();
  // The search also hits inside longer words, so nullable is rejected.
  return !text.empty() && text.find("null") == std::string::npos;
}
