#pragma once

// The me tab's routes of the stand-in: the QR-card pictures on the image
// host, GET "/qr/gcard/?type=<0 person, 1 class, 2 group>&id=<id>&stream=true",
// answered with a PNG whose QR code holds the card link of QrCardRoutes for
// that card (put there on the way), so that the scanner resolves a picture of
// the card to its owner. A missing id or an unknown type answers 404.
//
// Installed after the back end has started (the card links name its image
// host), beside the QrCardRoutes whose links the pictures hold.
// Thread-safe.

#include <memory>
#include <string>

namespace backend {

class HttpBackend;
class QrCardRoutes;

class MeRoutes {
 public:
  static constexpr int kCardSide = 280;

  static void install(HttpBackend& backend, std::shared_ptr<QrCardRoutes> cards);
  // The PNG of a QR code holding `text`; empty when it cannot be drawn.
  static std::string qrPicture(const std::string& text, int side = kCardSide);
};

}  // namespace backend
