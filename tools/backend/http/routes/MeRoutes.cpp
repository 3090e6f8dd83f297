/*
 * Draws a QR code for a card on request and serves it as a PNG from the image host. Each request
 * first registers the card with the card routes and then encodes the link they give for it, so the
 * picture points at a card they hold.
 */
#include "tools/backend/http/routes/MeRoutes.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>

#include <array>
#include <exception>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/QrCardRoutes.h"

namespace backend {
namespace {

// Cairo hands over the PNG in pieces, so each call appends to the string behind the closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The card kinds as the card links answer them, by the picture's type.
constexpr std::array<const char*, 3> kKinds{"personal", "class", "group"};

}  // namespace

std::string MeRoutes::qrPicture(const std::string& text, int side) {
  ZXing::BitMatrix matrix;
  try {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(2);
    matrix = writer.encode(text, side, side);
  } catch (const std::exception&) {
    // Text that cannot be encoded makes the writer throw; the empty result tells the caller.
    return {};
  }
  // Sized from the matrix, not from side, so the drawing loop and the surface agree.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, matrix.width(), matrix.height());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // A new RGB24 surface is black, so without this the dark modules would not show.
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int y = 0; y < matrix.height(); ++y)
    for (int x = 0; x < matrix.width(); ++x)
      if (matrix.get(x, y)) cairo_rectangle(cr, x, y, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, &appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

void MeRoutes::install(HttpBackend& backend, std::shared_ptr<QrCardRoutes> cards) {
  backend.images().route("GET", "/qr/gcard/", [cards](const HttpCall& call) {
    const std::string type = call.queryValue("type").value_or("");
    const std::string id = call.queryValue("id").value_or("");
    // The range check also guards the index into kKinds below.
    if (id.empty() || type.size() != 1 || type[0] < '0' || type[0] > '2') return HttpReply::empty(404);
    // For type 1 and id 42 the key is "g1-42" and the kind "class"; repeating the request reuses
    // the key.
    const std::string key = "g" + type + "-" + id;
    cards->putCard(key, kKinds[static_cast<size_t>(type[0] - '0')], id);
    std::string png = qrPicture(cards->cardLink(key));
    if (png.empty()) return HttpReply::empty(404);
    return HttpReply::bytes(std::move(png), "image/png");
  });
}

}  // namespace backend
