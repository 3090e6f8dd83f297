/*
 * Draws an avatar as PNG bytes in memory: a coloured disc on a white square with centred white
 * letters. The kind and id choose the colour, initials chooses the letters, and appendBytes
 * collects what Cairo encodes. The surface and context live only within one paint call.
 */
#include "tools/backend/http/AvatarPainter.h"

#include <cairo.h>

#include <array>
#include <cmath>

namespace backend {

namespace {

// Characters (UTF-8 sequences) of a text, up to `count`.
std::string leadingCharacters(const std::string& text, int count) {
  std::size_t end = 0;
  for (int taken = 0; taken < count && end < text.size(); ++taken) {
    const auto lead = static_cast<unsigned char>(text[end]);
    // The lead byte tells the sequence length: 0xE4, which starts 中, is below 0xF0 and so takes 3
    // bytes. A text cut inside a character can push end past its size, hence the min below.
    end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  return text.substr(0, std::min(end, text.size()));
}

// Cairo may deliver the PNG in several pieces, so each call appends to the string passed as
// closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string AvatarPainter::initials(const std::string& kind, const std::string& id, const std::string& name) {
  // Id "1024" shows "24"; ids of one or two characters show whole.
  if (name.empty()) return id.size() > 2 ? id.substr(id.size() - 2) : id;
  return leadingCharacters(name, kind == "person" ? 1 : 2);
}

std::string AvatarPainter::paint(const std::string& kind, const std::string& id, const std::string& name) {
  // Well apart in hue, each dark enough for white letters.
  static constexpr std::array<std::array<double, 3>, 10> kDiscs{{{0.86, 0.27, 0.22},
                                                                  {0.16, 0.50, 0.73},
                                                                  {0.15, 0.60, 0.38},
                                                                  {0.56, 0.27, 0.68},
                                                                  {0.90, 0.49, 0.13},
                                                                  {0.10, 0.55, 0.55},
                                                                  {0.75, 0.22, 0.47},
                                                                  {0.35, 0.40, 0.80},
                                                                  {0.55, 0.45, 0.15},
                                                                  {0.30, 0.30, 0.35}}};
  // Neighbouring ids (the demo school's people) get different colours.
  const std::size_t offset = kind == "person" ? 0 : kind == "class" ? 5 : kind == "group" ? 7 : kind == "discussion" ? 8 : 9;
  std::size_t number = 0;
  // With ten discs, the last digit of an ordinary numeric id decides: class "12" gives 12 + 5 =
  // 17, disc 7, and class "13" gives disc 8.
  for (char c : id) number = number * 10 + static_cast<std::size_t>(c >= '0' && c <= '9' ? c - '0' : c % 10);
  const auto& disc = kDiscs[(number + offset) % kDiscs.size()];
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, disc[0], disc[1], disc[2]);
  cairo_arc(cr, kSize / 2.0, kSize / 2.0, kSize / 2.0 - 2, 0, 2 * M_PI);
  cairo_fill(cr);

  const std::string text = initials(kind, id, name);
  cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // The size is in bytes: one Chinese character has 3 and gets the large font, two have 6 and get
  // the small one, two ASCII letters have 2 and stay large.
  cairo_set_font_size(cr, text.size() > 3 ? 30 : 44);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // Centres the ink, not the text origin: with width 40 and x_bearing 2 the origin is 50 - 20 - 2
  // = 28, so the ink runs from 30 to 70.
  cairo_move_to(cr, kSize / 2.0 - extents.width / 2 - extents.x_bearing,
                kSize / 2.0 - extents.height / 2 - extents.y_bearing);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, &appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace backend
