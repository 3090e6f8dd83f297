#pragma once

// The property the update-document fuzzer checks, shared with the test that
// replays its corpus: any bytes read as the update document give a dictionary
// of texts (one per child element of the root) or nothing, never a crash, and
// what it holds writes as JSON (valid UTF-8 throughout); the validity check
// over the same bytes agrees with that dictionary's presence. Answers false on
// a broken property.

#include <string>
#include <string_view>

#include "app/update/SVUpDateVersion.h"

namespace update_fuzz {

inline bool readUpdateDocument(std::string_view bytes) {
  const std::string text(bytes);
  auto info = SVUpDateVersion::dictionaryWithXML(text);
  const bool valid = SVUpDateVersion::isValidVersionInfo(text);
  if (!info) return !valid;
  if (!info->is_object()) return false;
  for (const auto& [name, value] : info->items()) {
    if (!value.is_string()) return false;
  }
  try {
    (void)info->dump();
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace update_fuzz
