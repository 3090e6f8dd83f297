#pragma once

// TextLayout: an AttributedString laid out in lines for a width, with the
// line, run and hit queries rich text needs. Built once, then read; a value
// owned by whoever made it; any thread.
//
// Breaking follows TextMetrics (word or char wrap by the paragraph style's
// line break mode; each stretch of one font shaped together in that font; an
// attachment is as wide as its bounds). Text without a font attribute uses the
// layout's default font, without a colour the default colour. A line's ascent
// and descent are the largest of its runs (an attachment rises bounds.origin.y
// + height above the baseline and reaches -bounds.origin.y below); an empty
// line has its font's. The paragraph's line spacing is added between lines.
// Lines are aligned in the layout width (or, unbounded, in the widest line).
// With maxLines > 0 the last kept line holds the rest of its paragraph,
// truncated as the line break mode says.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/text/Range.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/text/AttributedString.h"

namespace ui {

// A stretch of one line with one set of attributes.
struct TextRun {
  rt::Range range;   // UTF-16, in the attributed string ("…" of a cut has length 0)
  std::string text;  // UTF-8 of the run as drawn
  TextAttributes attributes;
  Font font;    // resolved
  Color color;  // resolved
  UnderlineStyle underline = UnderlineStyle::None;
  std::shared_ptr<TextAttachment> attachment;
  double x = 0;        // from the line origin
  double width = 0;    // typographic width
  double ascent = 0;   // above the baseline, positive
  double descent = 0;  // below the baseline, positive
  bool isEllipsis = false;
};

struct TextLayoutLine {
  rt::Range range;   // UTF-16, without the line's ending break
  Point origin;      // baseline origin: x of the line's start, y of the baseline from the top
  double width = 0;  // trailing white space excluded
  double ascent = 0;
  double descent = 0;
  double height = 0;  // ascent + descent
  double top = 0;     // from the layout's top
  std::vector<TextRun> runs;
  bool truncated = false;
};

struct TextLayoutOptions {
  double width = 0;  // <= 0: unbounded
  int maxLines = 0;  // <= 0: every line
  Font defaultFont = Font::systemFont(Font::kDefaultSize);
  Color defaultColor = Color::black();
};

class TextLayout {
 public:
  TextLayout(const AttributedString& text, TextLayoutOptions options);

  const std::vector<TextLayoutLine>& lines() const { return lines_; }
  // Widest line (rounded up to whole points) by the total height.
  Size size() const;
  // Exact width of the widest line.
  double usedWidth() const;
  double height() const { return height_; }
  // Characters laid out (up to the last kept line's end).
  rt::Range visibleRange() const;

  // The line whose box holds y (clamped to the first and last lines); -1 without lines.
  int lineIndexAtY(double y) const;
  // The caret index nearest to the point: before a character when the point is
  // on its left half, after it otherwise; a line's end when past it.
  std::size_t indexAtPoint(Point p) const;
  // The character under the point, or rt::Range::NotFound.
  std::size_t characterIndexAtPoint(Point p) const;
  // Box of a UTF-16 index's character (a zero-width caret box at the end).
  Rect rectForIndex(std::size_t index) const;
  // Runs carrying the custom attribute `key`, with their boxes.
  std::vector<std::pair<Rect, const TextRun*>> runsWithAttribute(const std::string& key) const;

 private:
  struct Cell {  // one cluster as laid out
    std::size_t u16Start, u16End;
    double x, width;
  };

  std::vector<TextLayoutLine> lines_;
  std::vector<std::vector<Cell>> cells_;  // per line
  double width_ = 0;
  double height_ = 0;
  std::size_t length_ = 0;
};

}  // namespace ui
