#pragma once

// QRScannerInputs: the QR scanner ("SVCustomIos7ViewController"), as screens
// of other areas open it through ui::makeScreen. It starts its camera itself,
// so an opener hands over nothing. Main thread only.

#include "platform/ui/controllers/ScreenName.h"

class QRScannerInputs {
 public:
  static inline const ui::ScreenName<QRScannerInputs> kScanner{"SVCustomIos7ViewController"};
  virtual ~QRScannerInputs() = default;
};
