#include "platform/ui/text/TextMetrics.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cmath>

#include "platform/ui/text/LineBreaker.h"
#include "platform/ui/text/TextSegmenter.h"

namespace ui {

namespace {

constexpr int kFullEm = 1000;
constexpr int kUpper = 650;
constexpr int kLetter = 500;
constexpr int kDigit = 550;
constexpr int kSpace = 250;
constexpr int kPunctuation = 300;
constexpr int kOther = 600;

bool isEmojiCluster(std::u16string_view cluster) {
  for (std::size_t i = 0; i < cluster.size();) {
    UChar32 c;
    U16_NEXT(cluster.data(), i, cluster.size(), c);
    if (c == 0xFE0F || c == 0x20E3 || u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR) ||
        u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) {
      return true;
    }
  }
  return false;
}

std::int64_t micro(std::int64_t units, const Font& font) {
  return TextMetrics::microAdvance(units, font);
}

struct Measured {
  SegmentedText seg;
  std::vector<std::int64_t> advances;
};

Measured measure(std::string_view text, const Font& font) {
  Measured m{TextSegmenter::segment(text), {}};
  m.advances.reserve(m.seg.clusters.size());
  for (const TextCluster& c : m.seg.clusters) m.advances.push_back(micro(c.units, font));
  return m;
}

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

int TextMetrics::advanceUnits(std::u16string_view cluster) {
  if (cluster.empty()) return 0;
  UChar32 c;
  std::size_t i = 0;
  U16_NEXT(cluster.data(), i, cluster.size(), c);
  if (c == '\t') return kFullEm;
  if (isEmojiCluster(cluster)) return kFullEm;
  const int eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  if (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) return kFullEm;
  if (c == 0x2026) return kFullEm;
  switch (u_charType(c)) {
    case U_SPACE_SEPARATOR:
      return kSpace;
    case U_DECIMAL_DIGIT_NUMBER:
      return kDigit;
    case U_UPPERCASE_LETTER:
    case U_TITLECASE_LETTER:
      return kUpper;
    case U_LOWERCASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
      return kLetter;
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
      return kPunctuation;
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return 0;
    default:
      return kOther;
  }
}

std::int64_t TextMetrics::microAdvance(std::int64_t units, const Font& font) {
  // Bold is 11/10 as wide; one rounding, at the end.
  const double perMille = font.isBold() ? 1100.0 : 1000.0;
  return std::llround(static_cast<double>(units) * font.pointSize() * perMille);
}

std::int64_t TextMetrics::microEllipsis(const Font& font) { return microAdvance(kFullEm, font); }

double TextMetrics::widthOfText(std::string_view text, const Font& font) {
  std::int64_t units = 0;
  for (const TextCluster& c : TextSegmenter::segment(text).clusters) units += c.units;
  return microToPoints(micro(units, font));
}

double TextMetrics::widthOfText(std::u16string_view text, const Font& font) {
  return widthOfText(TextSegmenter::toUtf8(text), font);
}

double TextMetrics::lineHeight(const Font& font) { return std::round(font.pointSize() * 12 / 10); }

double TextMetrics::descender(const Font& font) { return -std::round(font.pointSize() * 25 / 100); }

double TextMetrics::ascender(const Font& font) { return lineHeight(font) + descender(font); }

double TextMetrics::capHeight(const Font& font) { return font.pointSize() * 7 / 10; }

Size TextMetrics::sizeOfText(std::string_view text, const Font& font) {
  if (text.empty()) return {};
  return Size{std::ceil(widthOfText(text, font)), lineHeight(font)};
}

Size TextMetrics::sizeOfText(std::string_view text, const Font& font, Size constrained,
                             LineBreakMode mode) {
  if (text.empty()) return {};
  const double lh = lineHeight(font);
  int maxLines = 0;
  if (constrained.height > 0 && !std::isinf(constrained.height)) {
    maxLines = std::max(1, static_cast<int>(std::floor(constrained.height / lh)));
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
  if (keep < spans.size() && isTruncating(mode) && keep > 0) {
    // The last kept line takes the rest of its paragraph, truncated.
    const LineSpan& last = spans[keep - 1];
    std::size_t end = last.end;
    while (end < m.seg.clusters.size() && !m.seg.clusters[end].isNewline) ++end;
    const bool more =
        end < m.seg.clusters.size() &&
        LineBreaker::spanWidth(m.seg.clusters, m.advances, end, m.seg.clusters.size()) > 0;
    const TruncatedSpan t = LineBreaker::truncate(m.seg.clusters, m.advances, last.begin, end,
                                                  maxWidth, microEllipsis(font), mode, more);
    TextLine& line = out.back();
    line = makeLine(text, m.seg, last.begin, end, t.width);
    line.text = joinTruncated(text, m.seg, last.begin, end, t);
    line.truncated = true;
  }
  return out;
}

std::vector<std::string> TextMetrics::lines(std::string_view text, const Font& font, double width,
                                            LineBreakMode mode, int maxLines) {
  std::vector<std::string> out;
  for (TextLine& l : layoutLines(text, font, width, mode, maxLines))
    out.push_back(std::move(l.text));
  return out;
}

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
