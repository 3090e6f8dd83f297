#pragma once

// QRCodePageInputs: what a class or group page hands to the QR card page
// ("SVMSQRCodeViewController"), made by its typed name (kScreen, through
// ui::makeScreen):
// the id, the avatar address, the name, and the card type (1 a class, 2 a
// group). The class registered under that name derives from
// ui::ViewController and from this; the opener fills it before the push.
// Main thread only.

#include <string>

#include "platform/ui/controllers/ScreenName.h"

class QRCodePageInputs {
 public:
  static constexpr const char* kClassName = "SVMSQRCodeViewController";
  static inline const ui::ScreenName<QRCodePageInputs> kScreen{kClassName};
  static constexpr int kClassCard = 1;
  static constexpr int kGroupCard = 2;
  virtual ~QRCodePageInputs() = default;

  std::string userId;
  std::string avatar;
  std::string realName;
  int type = 0;
};
