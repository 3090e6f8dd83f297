#pragma once

// What the scanner tests share: the installed detail page (the real relation
// page a card opens) and the user's own QR card page, and the id a detail
// page's record carries.

#include <string>

#include "common/navigation/QRCodePageInputs.h"
#include "common/qr/QRResultRouting.h"
#include "me/screens/MeScreens.h"
#include "relations/screens/detail/DetailScreens.h"

namespace qr_test {

inline void installCardPages() {
  registerDetailScreens();
  registerMeScreens();
}

// The record's id under `key` as text (the stores keep ids as text or numbers).
inline std::string idOf(const rt::Json& record, const std::string& key) {
  if (!record.contains(key)) return "";
  const auto& value = record[key];
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace qr_test
