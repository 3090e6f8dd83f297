#pragma once

// TextShaper: the one shaping engine behind every text measure and every drawn
// glyph. Text is shaped by Pango (HarfBuzz over fontconfig) in the family list
// "WenQuanYi Micro Hei" (CJK and Latin), then "DejaVu Sans", so a glyph missing
// from the CJK face comes from the Latin one; emoji runs take the colour emoji
// face (Noto Color Emoji) through Pango's emoji handling. Naming the emoji face
// in the list would draw plain digits as emoji, which is why it is not there.
// Bold asks for the bold weight (the CJK face is emboldened: heavier glyphs at
// the regular advances). Advances are taken without hinting and with
// unrounded glyph positions, so a width does not depend on the scale text is
// drawn at. A measure itemizes and shapes each paragraph without a Pango
// layout, giving the items, fonts and widths a layout would (a text with a tab
// or a line separator, which only a layout's lines place, goes through one).
//
// Measures are cached (most recently used first, a few thousand texts per font
// size), because screens measure the same rows again and again. Thread-safe:
// the Pango objects live behind one mutex. Nothing fails: text that is not
// UTF-8 is shaped with U+FFFD in place of each bad cluster.
//
// Pango and GLib stay inside TextShaper.cpp; callers see this header only.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextSegmenter.h"

typedef struct _cairo cairo_t;

namespace ui {

class TextShaper {
 public:
  // Family list a Font is shaped with.
  static constexpr const char* kFamilies = "WenQuanYi Micro Hei,DejaVu Sans";

  // Advances, in micro-points, of the clusters [begin, end) of `seg` (the
  // segmentation of `text`), shaped together as one run in `font`. Rounded
  // from the run's start, so their sum is the run's shaped width.
  static std::vector<std::int64_t> advances(std::string_view text, const SegmentedText& seg,
                                            std::size_t begin, std::size_t end, const Font& font);
  // Shaped width of a whole text in one line, in micro-points.
  static std::int64_t width(std::string_view text, const Font& font);

  // Draws `text` as one line in the current source colour of `cr`, its
  // baseline starting at (x, baseline) in user space; line breaks draw nothing
  // and the text goes on after them.
  static void draw(cairo_t* cr, std::string_view text, double x, double baseline, const Font& font);

  // Texts measured so far and kept; dropping them changes no measure.
  static std::size_t cachedCount();
  static void clearCache();
};

}  // namespace ui
