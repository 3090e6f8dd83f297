#pragma once

// TextMetrics: the one text metric model of the toolkit. Every size-to-fit,
// row height, bubble size and text drawing measures through it. Callable from
// any thread.
//
// Widths are the shaped widths of the text's fonts (TextShaper: Pango over
// HarfBuzz, CJK face, then a Latin face, then colour emoji), taken per
// grapheme cluster (ICU character breaks, so an emoji sequence, a flag or a
// letter with combining marks is one unit) from the shaping of the whole
// text, and summed as integers (millionths of a point), so a line's width is
// the width its glyphs are drawn at.
// Vertical metrics are a fixed line box: lineHeight = round(1.2 * size);
// descender = -round(0.25 * size); ascender = lineHeight + descender;
// capHeight = 0.7 * size. A line's baseline lies `ascender` below its top.
//
// Breaking. Word wrap breaks at ICU line-break opportunities (so Chinese
// breaks between any two characters and Latin between words); a word wider
// than the line is broken between clusters. Char wrap breaks between any two
// clusters. Trailing white space does not count toward a line's width. "\n",
// "\r\n", "\r", U+2028 and U+2029 end a line. A width <= 0 means unbounded.
// Truncation replaces the cut part with "…" (U+2026).
//
// Sizes: sizeOfText gives the widest line's width rounded up to a whole point
// and lines * lineHeight; empty text measures {0, 0}.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/style/TextStyle.h"

namespace ui {

inline constexpr const char* kEllipsis = "\u2026";

// One laid-out line of a plain text: byte and UTF-16 ranges into the source
// (without the line's trailing break) and its measured width.
struct TextLine {
  std::string text;
  std::size_t byteStart = 0, byteLength = 0;
  std::size_t utf16Start = 0, utf16Length = 0;
  double width = 0;
  bool truncated = false;
  bool operator==(const TextLine&) const = default;
};

class TextMetrics {
 public:
  // Advance of "…" in `font`, in micro-points.
  static std::int64_t microEllipsis(const Font& font);
  // Sum of the advances of every cluster in `text`, in points.
  static double widthOfText(std::string_view text, const Font& font);
  static double widthOfText(std::u16string_view text, const Font& font);

  static double lineHeight(const Font& font);
  static double ascender(const Font& font);
  static double descender(const Font& font);
  static double capHeight(const Font& font);

  // Size of the text laid out within `constrained` (a dimension <= 0 is
  // unbounded): lines are limited to those that fit the height, at least one.
  static Size sizeOfText(std::string_view text, const Font& font, Size constrained,
                         LineBreakMode mode = LineBreakMode::WordWrap);
  // Single line: the text's width rounded up and one line height ({0,0} when empty).
  static Size sizeOfText(std::string_view text, const Font& font);

  // Lines of `text` within `width`. CharWrap breaks between clusters, every
  // other mode by word. maxLines > 0 keeps that many lines; the last kept line
  // then holds the rest of the text, truncated as `mode` says (Clip and the
  // wrap modes simply cut it to the width).
  static std::vector<TextLine> layoutLines(std::string_view text, const Font& font, double width,
                                           LineBreakMode mode = LineBreakMode::WordWrap,
                                           int maxLines = 0);
  // The texts of layoutLines.
  static std::vector<std::string> lines(std::string_view text, const Font& font, double width,
                                        LineBreakMode mode = LineBreakMode::WordWrap,
                                        int maxLines = 0);
  // One line that fits `width`: unchanged when it fits; otherwise cut at the
  // head, tail or middle with "…" (Clip and the wrap modes cut the tail
  // without "…"). Empty when not even "…" fits.
  static std::string truncate(std::string_view text, const Font& font, double width,
                              LineBreakMode mode = LineBreakMode::TruncateTail);
};

}  // namespace ui
