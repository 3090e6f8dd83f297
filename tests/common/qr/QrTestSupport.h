#pragma once

// What the scanner tests share: the installed detail page (the real relation
// page a card opens), a recording page under the user's own QR card screen's
// name (that screen belongs to an area not built yet), and the id a detail
// page's record carries.

#include <string>

#include "common/navigation/QRCodePageInputs.h"
#include "common/qr/QRResultRouting.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/ViewController.h"
#include "relations/screens/detail/DetailScreens.h"

namespace qr_test {

// Keeps what its opener filled in.
class OwnCardRecorder : public ui::ViewController, public QRCodePageInputs {};

inline void installCardPages() {
  registerDetailScreens();
  rt::ClassRegistry::shared().registerClass(QRResultRouting::kOwnCardPage.className(), [] {
    return std::static_pointer_cast<rt::Object>(ui::ViewController::make<OwnCardRecorder>());
  });
}

// The record's id under `key` as text (the stores keep ids as text or numbers).
inline std::string idOf(const rt::Json& record, const std::string& key) {
  if (!record.contains(key)) return "";
  const auto& value = record[key];
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace qr_test
