/*
 * Measures and lays out plain text in one font. For layout and truncation, measure segments and
 * shapes the text, LineBreaker breaks or shortens it in micro-points, and makeLine and
 * joinTruncated turn the result back into strings and points. Both lines and the sizeOfText that
 * takes limits go through layoutLines, so their results agree with it. Each call measures afresh
 * and keeps no state.
 */
#include "platform/ui/text/TextMetrics.h"

#include <cmath>
#include <limits>

#include "platform/ui/text/LineBreaker.h"
#include "platform/ui/text/TextSegmenter.h"
#include "platform/ui/text/TextShaper.h"

namespace ui {

namespace {

struct Measured {
  SegmentedText seg;
  std::vector<std::int64_t> advances;
};

Measured measure(std::string_view text, const Font& font) {
  Measured m{TextSegmenter::segment(text), {}};
  m.advances = TextShaper::advances(text, m.seg, 0, m.seg.clusters.size(), font);
  return m;
}

// An empty line still needs a place in the source: a blank line takes that of the cluster it stops
// at, and one past the last cluster takes the end of the text.
TextLine makeLine(std::string_view text, const SegmentedText& seg, std::size_t begin,
                  std::size_t end, std::int64_t width) {
  TextLine line;
  if (begin < end) {
    const TextCluster& first = seg.clusters[begin];
    const TextCluster& last = seg.clusters[end - 1];
    line.byteStart = first.byteStart;
    line.byteLength = last.byteEnd - first.byteStart;
    line.utf16Start = first.u16Start;
    line.utf16Length = last.u16End - first.u16Start;
  } else if (begin < seg.clusters.size()) {
    line.byteStart = seg.clusters[begin].byteStart;
    line.utf16Start = seg.clusters[begin].u16Start;
  } else {
    line.byteStart = text.size();
    line.utf16Start = seg.utf16.size();
  }
  line.text = std::string(text.substr(line.byteStart, line.byteLength));
  line.width = microToPoints(width);
  return line;
}

std::string joinTruncated(std::string_view text, const SegmentedText& seg, std::size_t begin,
                          std::size_t end, const TruncatedSpan& t) {
  // The empty check also keeps clusters[to - 1] from being read when to is 0.
  auto bytes = [&](std::size_t from, std::size_t to) -> std::string_view {
    if (from >= to) return {};
    return text.substr(seg.clusters[from].byteStart,
                       seg.clusters[to - 1].byteEnd - seg.clusters[from].byteStart);
  };
  std::string out(bytes(begin, t.headEnd));
  if (t.ellipsis) out += kEllipsis;
  out += bytes(t.tailBegin, end);
  return out;
}

}  // namespace

std::int64_t TextMetrics::microEllipsis(const Font& font) { return TextShaper::width(kEllipsis, font); }

double TextMetrics::widthOfText(std::string_view text, const Font& font) {
  return microToPoints(TextShaper::width(text, font));
}

double TextMetrics::widthOfText(std::u16string_view text, const Font& font) {
  return widthOfText(TextSegmenter::toUtf8(text), font);
}

// Rounding to whole points keeps the parts consistent: size 17 gives 20.4, rounded to 20, with a
// descender of -4 and so an ascender of 16.
double TextMetrics::lineHeight(const Font& font) { return std::round(font.pointSize() * 12 / 10); }

double TextMetrics::descender(const Font& font) { return -std::round(font.pointSize() * 25 / 100); }

double TextMetrics::ascender(const Font& font) { return lineHeight(font) + descender(font); }

double TextMetrics::capHeight(const Font& font) { return font.pointSize() * 7 / 10; }

// Counts one line height even if the text holds line breaks, as nothing is broken here.
Size TextMetrics::sizeOfText(std::string_view text, const Font& font) {
  if (text.empty()) return {};
  return Size{std::ceil(widthOfText(text, font)), lineHeight(font)};
}

Size TextMetrics::sizeOfText(std::string_view text, const Font& font, Size constrained,
                             LineBreakMode mode) {
  if (text.empty()) return {};
  const double lh = lineHeight(font);
  int maxLines = 0;
  // A height of more lines than an int counts (a "no limit" of DBL_MAX / 2)
  // is no limit, not a conversion out of range.
  const double fitting = std::floor(constrained.height / lh);
  // A height of 50 with lines of 20 allows 2 lines, and a height of 10 still allows 1. If lh is 0
  // the quotient is infinite and no limit is set.
  if (constrained.height > 0 && fitting < static_cast<double>(std::numeric_limits<int>::max())) {
    maxLines = std::max(1, static_cast<int>(fitting));
  }
  const auto laid = layoutLines(text, font, constrained.width, mode, maxLines);
  double width = 0;
  for (const TextLine& l : laid) width = std::max(width, l.width);
  return Size{std::ceil(width), lh * static_cast<double>(laid.size())};
}

std::vector<TextLine> TextMetrics::layoutLines(std::string_view text, const Font& font,
                                               double width, LineBreakMode mode, int maxLines) {
  const Measured m = measure(text, font);
  const std::int64_t maxWidth = pointsToMicro(width);
  const auto spans = LineBreaker::breakLines(m.seg.clusters, m.advances, maxWidth,
                                             mode == LineBreakMode::CharWrap);
  std::vector<TextLine> out;
  const std::size_t keep =
      maxLines > 0 ? std::min(spans.size(), static_cast<std::size_t>(maxLines)) : spans.size();
  for (std::size_t i = 0; i < keep; ++i) {
    out.push_back(makeLine(text, m.seg, spans[i].begin, spans[i].end, spans[i].width));
  }
  // Modes that do not truncate skip this, so their last line stays as breakLines ended it.
  if (keep < spans.size() && isTruncating(mode) && keep > 0) {
    // The last kept line takes the rest of its paragraph, truncated.
    const LineSpan& last = spans[keep - 1];
    std::size_t end = last.end;
    while (end < m.seg.clusters.size() && !m.seg.clusters[end].isNewline) ++end;
    // White space and line breaks alone do not count as more: when "ab\n\n" is cut to one line, no
    // ellipsis is forced.
    const bool more =
        end < m.seg.clusters.size() &&
        LineBreaker::spanWidth(m.seg.clusters, m.advances, end, m.seg.clusters.size()) > 0;
    const TruncatedSpan t = LineBreaker::truncate(m.seg.clusters, m.advances, last.begin, end,
                                                  maxWidth, microEllipsis(font), mode, more);
    TextLine& line = out.back();
    // The byte and UTF-16 ranges describe the whole source stretch, while text is then replaced by
    // the shortened form, so byteLength need not equal text.size().
    line = makeLine(text, m.seg, last.begin, end, t.width);
    line.text = joinTruncated(text, m.seg, last.begin, end, t);
    line.truncated = true;
  }
  return out;
}

std::vector<std::string> TextMetrics::lines(std::string_view text, const Font& font, double width,
                                            LineBreakMode mode, int maxLines) {
  std::vector<std::string> out;
  // The returned vector lives until the loop ends, so its strings can be moved out instead of
  // copied.
  for (TextLine& l : layoutLines(text, font, width, mode, maxLines))
    out.push_back(std::move(l.text));
  return out;
}

// Works on the first paragraph alone: end stops at the first line break, and finding one sets
// more, so a tail cut can mark the dropped rest with an ellipsis.
std::string TextMetrics::truncate(std::string_view text, const Font& font, double width,
                                  LineBreakMode mode) {
  const Measured m = measure(text, font);
  const std::size_t n = m.seg.clusters.size();
  std::size_t end = 0;
  while (end < n && !m.seg.clusters[end].isNewline) ++end;
  const bool more = end < n;
  const TruncatedSpan t = LineBreaker::truncate(
      m.seg.clusters, m.advances, 0, end, pointsToMicro(width), microEllipsis(font), mode, more);
  return joinTruncated(text, m.seg, 0, end, t);
}

}  // namespace ui
