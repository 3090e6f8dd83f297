/*
 * Lays out attributed text once, in the constructor, and answers point and index queries from the
 * result. Clusters get their attributes and advances, paragraphs are broken into planned lines,
 * and each kept line is filled with runs and cells before a last pass aligns it. lines_ and cells_
 * grow together, so one index serves both; cells carry the hit testing. Positions inside a line
 * are relative to its origin, so queries add or subtract origin.x.
 */
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/LineBreaker.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/text/TextSegmenter.h"
#include "platform/ui/text/TextShaper.h"

namespace ui {

namespace {

// Clusters of the whole text with the attributes each one has.
struct Prepared {
  std::string utf8;
  SegmentedText seg;
  // Points into the constructor's spans or at its noAttributes, so both must outlive it; the runs
  // take copies.
  std::vector<const TextAttributes*> attributes;
  std::vector<std::int64_t> advances;
};

}  // namespace

TextLayout::TextLayout(const AttributedString& text, TextLayoutOptions options)
    : length_(text.length()) {
  const auto spans = text.runs();
  const TextAttributes noAttributes;
  Prepared p;
  p.utf8 = text.string();
  p.seg = TextSegmenter::segment(p.utf8);
  const auto& clusters = p.seg.clusters;
  const std::size_t n = clusters.size();
  // The cursor only moves forward, so spans have to come in text order. A cluster takes the
  // attributes found at its first UTF-16 unit, even if a span ends inside it.
  std::size_t span = 0;
  for (const TextCluster& c : clusters) {
    while (span < spans.size() && spans[span].range.end() <= c.u16Start) ++span;
    const TextAttributes* a = span < spans.size() ? &spans[span].attributes : &noAttributes;
    p.attributes.push_back(a);
  }
  // Consecutive clusters in one font are shaped together; an attachment is as
  // wide as its bounds.
  for (std::size_t k = 0; k < n;) {
    const TextAttributes* a = p.attributes[k];
    if (a->attachment) {
      p.advances.push_back(pointsToMicro(a->attachment->bounds.size.width));
      ++k;
      continue;
    }
    const Font font = a->font.value_or(options.defaultFont);
    // Only a new font or an attachment ends a shaped stretch, so a change of colour alone leaves
    // the shaping whole. The result has to hold e - k advances to keep p.advances parallel to the
    // clusters.
    std::size_t e = k + 1;
    while (e < n && !p.attributes[e]->attachment &&
           p.attributes[e]->font.value_or(options.defaultFont) == font)
      ++e;
    const auto shaped = TextShaper::advances(p.utf8, p.seg, k, e, font);
    p.advances.insert(p.advances.end(), shaped.begin(), shaped.end());
    k = e;
  }
  auto fontAt = [&](std::size_t k) {
    return k < n ? p.attributes[k]->font.value_or(options.defaultFont) : options.defaultFont;
  };
  auto styleAt = [&](std::size_t k) {
    return k < n ? p.attributes[k]->paragraph.value_or(ParagraphStyle{}) : ParagraphStyle{};
  };

  // Break every paragraph; spans are in cluster indices of the whole text.
  struct Planned {
    LineSpan span;
    std::size_t paragraphEnd;
  };
  std::vector<Planned> planned;
  const std::int64_t maxWidth = pointsToMicro(options.width);
  // The newline is left out of the part handed to breakLines and skipped by end + 1, so "a\n"
  // gives one line, while "a\n\nb" gives an empty one in the middle.
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start;
    while (end < n && !clusters[end].isNewline) ++end;
    const ParagraphStyle style = styleAt(start);
    if (end == start) {
      planned.push_back({LineSpan{start, start, start, 0}, end});
    } else {
      const std::vector<TextCluster> part(clusters.begin() + static_cast<std::ptrdiff_t>(start),
                                          clusters.begin() + static_cast<std::ptrdiff_t>(end));
      const std::vector<std::int64_t> adv(p.advances.begin() + static_cast<std::ptrdiff_t>(start),
                                          p.advances.begin() + static_cast<std::ptrdiff_t>(end));
      for (LineSpan s : LineBreaker::breakLines(part, adv, maxWidth,
                                                style.lineBreakMode == LineBreakMode::CharWrap)) {
        s.begin += start;
        s.end += start;
        s.next += start;
        planned.push_back({s, end});
      }
    }
    start = end + 1;
  }
  bool cut = false;
  if (options.maxLines > 0 && planned.size() > static_cast<std::size_t>(options.maxLines)) {
    planned.resize(static_cast<std::size_t>(options.maxLines));
    cut = true;
  }

  // Runs of consecutive clusters sharing one attribute set.
  auto addRuns = [&](TextLayoutLine& line, std::vector<Cell>& cells, std::size_t from,
                     std::size_t to, std::int64_t& pen) {
    for (std::size_t k = from; k < to;) {
      // Attributes are compared by address, so neighbouring spans stay separate runs even when
      // their values are equal.
      std::size_t e = k;
      while (e < to && p.attributes[e] == p.attributes[k]) ++e;
      const TextAttributes& a = *p.attributes[k];
      TextRun run;
      run.range = rt::Range{clusters[k].u16Start, clusters[e - 1].u16End - clusters[k].u16Start};
      run.text =
          p.utf8.substr(clusters[k].byteStart, clusters[e - 1].byteEnd - clusters[k].byteStart);
      run.attributes = a;
      run.font = a.font.value_or(options.defaultFont);
      run.color = a.color.value_or(options.defaultColor);
      run.underline = a.underline;
      run.attachment = a.attachment;
      // The pen stays in micro-points and is converted only on output, so rounding does not add up
      // along the line.
      run.x = microToPoints(pen);
      if (a.attachment) {
        const Rect& b = a.attachment->bounds;
        // With origin.y -3 and height 10 the ascent is 7 and the descent 3; an attachment wholly
        // above or below the baseline gets 0 on the other side.
        run.ascent = std::max(0.0, b.origin.y + b.size.height);
        run.descent = std::max(0.0, -b.origin.y);
      } else {
        run.ascent = run.font.ascender();
        run.descent = -run.font.descender();
      }
      std::int64_t width = 0;
      for (std::size_t i = k; i < e; ++i) {
        cells.push_back(Cell{clusters[i].u16Start, clusters[i].u16End, microToPoints(pen + width),
                             microToPoints(p.advances[i])});
        width += p.advances[i];
      }
      run.width = microToPoints(width);
      pen += width;
      line.runs.push_back(std::move(run));
      k = e;
    }
  };

  double top = 0;
  for (std::size_t li = 0; li < planned.size(); ++li) {
    const LineSpan& s = planned[li].span;
    const ParagraphStyle style = styleAt(s.begin);
    TextLayoutLine line;
    std::vector<Cell> cells;
    std::int64_t pen = 0;
    std::size_t end = s.end;
    const bool last = li + 1 == planned.size();
    if (last && cut) {
      // The rest of the paragraph goes on this line, cut as the mode says.
      end = planned[li].paragraphEnd;
      const bool more = LineBreaker::spanWidth(clusters, p.advances, end, n) > 0;
      const std::size_t near = end > s.begin ? end - 1 : s.begin;
      const Font ellipsisFont = fontAt(near);
      const TruncatedSpan t = LineBreaker::truncate(clusters, p.advances, s.begin, end, maxWidth,
                                                    TextMetrics::microEllipsis(ellipsisFont),
                                                    style.lineBreakMode, more);
      addRuns(line, cells, s.begin, t.headEnd, pen);
      if (t.ellipsis) {
        // The ellipsis stands where the kept head ends, with length 0, so its cell never matches a
        // character in characterIndexAtPoint or rectForIndex.
        const std::size_t at =
            t.headEnd < n ? clusters[std::min(t.headEnd, n - 1)].u16Start : length_;
        // It looks like the last cluster kept before it, or like the first one after it when no
        // head is kept.
        const std::size_t src = t.headEnd > s.begin ? t.headEnd - 1 : std::min(t.tailBegin, n - 1);
        TextRun dots;
        dots.range = rt::Range{at, 0};
        dots.text = kEllipsis;
        dots.attributes = *p.attributes[src];
        dots.font = fontAt(src);
        dots.color = p.attributes[src]->color.value_or(options.defaultColor);
        dots.x = microToPoints(pen);
        dots.width = microToPoints(TextMetrics::microEllipsis(dots.font));
        dots.ascent = dots.font.ascender();
        dots.descent = -dots.font.descender();
        dots.isEllipsis = true;
        cells.push_back(Cell{at, at, dots.x, dots.width});
        pen += TextMetrics::microEllipsis(dots.font);
        line.runs.push_back(std::move(dots));
      }
      addRuns(line, cells, t.tailBegin, end, pen);
      line.width = microToPoints(t.width);
      line.truncated = true;
    } else {
      addRuns(line, cells, s.begin, s.end, pen);
      line.width = microToPoints(s.width);
    }
    // On a cut line the range covers the rest of the paragraph, dropped characters included;
    // rectForIndex finds no cell for those and returns the null rectangle.
    const std::size_t u16Begin = s.begin < n ? clusters[s.begin].u16Start : length_;
    const std::size_t u16End = end > s.begin ? clusters[end - 1].u16End : u16Begin;
    line.range = rt::Range{u16Begin, u16End - u16Begin};
    if (line.runs.empty()) {
      const Font f = fontAt(s.begin);
      line.ascent = f.ascender();
      line.descent = -f.descender();
    }
    for (const TextRun& run : line.runs) {
      line.ascent = std::max(line.ascent, run.ascent);
      line.descent = std::max(line.descent, run.descent);
    }
    line.height = line.ascent + line.descent;
    // Spacing comes from the style of the line above and is not added after the last line, so
    // height_ ends at that line's bottom.
    if (li > 0) top += styleAt(planned[li - 1].span.begin).lineSpacing;
    line.top = top;
    line.origin.y = top + line.ascent;
    top += line.height;
    width_ = std::max(width_, line.width);
    lines_.push_back(std::move(line));
    cells_.push_back(std::move(cells));
  }
  height_ = top;

  // Alignment needs a second pass because an unbounded layout is as wide as its widest line, known
  // only now. In a box of 100 a line of 40 is centred at 30; centred or right-aligned, a line
  // wider than the box gets a negative origin.
  const double box = options.width > 0 ? options.width : width_;
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    TextLayoutLine& line = lines_[li];
    switch (styleAt(planned[li].span.begin).alignment) {
      case TextAlignment::Center:
        line.origin.x = (box - line.width) / 2;
        break;
      case TextAlignment::Right:
        line.origin.x = box - line.width;
        break;
      default:
        line.origin.x = 0;
        break;
    }
  }
}

Size TextLayout::size() const { return Size{std::ceil(width_), std::ceil(height_)}; }

double TextLayout::usedWidth() const { return width_; }

rt::Range TextLayout::visibleRange() const {
  if (lines_.empty()) return rt::Range{0, 0};
  return rt::Range{0, lines_.back().range.end()};
}

// The first line whose bottom lies below y wins, so a negative y gives 0 and the spacing between
// two lines belongs to the lower one.
int TextLayout::lineIndexAtY(double y) const {
  if (lines_.empty()) return -1;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (y < lines_[i].top + lines_[i].height) return static_cast<int>(i);
  }
  return static_cast<int>(lines_.size()) - 1;
}

// Each cell's midpoint decides: with x 10 and width 8, a point at 13 gives that cell's start, and
// one at 15 moves on to the next cell. The cells must therefore run left to right.
std::size_t TextLayout::indexAtPoint(Point p) const {
  const int li = lineIndexAtY(p.y);
  if (li < 0) return 0;
  const TextLayoutLine& line = lines_[static_cast<std::size_t>(li)];
  const double x = p.x - line.origin.x;
  for (const Cell& c : cells_[static_cast<std::size_t>(li)]) {
    if (x < c.x + c.width / 2) return c.u16Start;
  }
  return line.range.end();
}

// Unlike indexAtPoint this does not clamp: points in line spacing, beside the cells or on the
// ellipsis find nothing.
std::size_t TextLayout::characterIndexAtPoint(Point p) const {
  const int li = lineIndexAtY(p.y);
  if (li < 0) return rt::Range::NotFound;
  const TextLayoutLine& line = lines_[static_cast<std::size_t>(li)];
  if (p.y < line.top || p.y >= line.top + line.height) return rt::Range::NotFound;
  const double x = p.x - line.origin.x;
  for (const Cell& c : cells_[static_cast<std::size_t>(li)]) {
    if (x >= c.x && x < c.x + c.width && c.u16End > c.u16Start) return c.u16Start;
  }
  return rt::Range::NotFound;
}

Rect TextLayout::rectForIndex(std::size_t index) const {
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const TextLayoutLine& line = lines_[li];
    for (const Cell& c : cells_[li]) {
      if (index >= c.u16Start && index < c.u16End) {
        return Rect{{line.origin.x + c.x, line.top}, {c.width, line.height}};
      }
    }
    // The index where a wrapped line ends is also where the next one starts, so it is left to that
    // line's first cell. In "ab\ncd" index 2 ends the first line and the next starts at 3, so the
    // caret box goes here.
    if (index == line.range.end() &&
        (li + 1 == lines_.size() || index < lines_[li + 1].range.location)) {
      return Rect{{line.origin.x + line.width, line.top}, {0, line.height}};
    }
  }
  return Rect::null();
}

// The run pointers lead into lines_ and must not outlive this layout. An ellipsis run carries
// attributes copied from its neighbour, so it can be found too. Boxes use the run's own ascent and
// descent, not the line's.
std::vector<std::pair<Rect, const TextRun*>> TextLayout::runsWithAttribute(
    const std::string& key) const {
  std::vector<std::pair<Rect, const TextRun*>> out;
  for (const TextLayoutLine& line : lines_) {
    for (const TextRun& run : line.runs) {
      if (run.attributes.custom.contains(key) || run.attributes.objects.contains(key)) {
        out.emplace_back(Rect{{line.origin.x + run.x, line.origin.y - run.ascent},
                              {run.width, run.ascent + run.descent}},
                         &run);
      }
    }
  }
  return out;
}

}  // namespace ui
