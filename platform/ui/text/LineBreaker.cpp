/*
 * Turns a row of measured clusters into lines, and shortens a span of them to a given width, in
 * whole micro-points so that sums and comparisons are exact. Both jobs report widths through
 * spanWidth, which leaves out trailing white space but counts the white space inside a span.
 * Callers segment and shape first; the advances must hold one entry per cluster, since both
 * vectors are read with the same index. No state is kept between calls.
 */
#include "platform/ui/text/LineBreaker.h"

#include <cmath>

namespace ui {

// Written as !(points > 0) so that NaN also becomes 0, which the width checks below read as
// unbounded.
std::int64_t pointsToMicro(double points) {
  if (!(points > 0) || std::isinf(points)) return 0;
  return std::llround(points * static_cast<double>(kMicro));
}

std::int64_t LineBreaker::spanWidth(const std::vector<TextCluster>& clusters,
                                    const std::vector<std::int64_t>& advances, std::size_t begin,
                                    std::size_t end) {
  while (end > begin && (clusters[end - 1].isSpace || clusters[end - 1].isNewline)) --end;
  std::int64_t width = 0;
  for (std::size_t k = begin; k < end; ++k) width += advances[k];
  return width;
}

std::vector<LineSpan> LineBreaker::breakLines(const std::vector<TextCluster>& clusters,
                                              const std::vector<std::int64_t>& advances,
                                              std::int64_t maxWidth, bool charWrap) {
  std::vector<LineSpan> lines;
  const std::size_t n = clusters.size();
  std::size_t start = 0;
  // Each pass moves start forward: a newline is consumed, and the k > start tests keep at least
  // one cluster on a line however narrow maxWidth is. With advances 4, 4, 4, no break opportunity
  // and maxWidth 10, the third cluster would reach 12, so the line is cut at 2. A final newline
  // opens no further line.
  while (start < n) {
    LineSpan line{start, n, n, 0};
    std::int64_t width = 0;
    std::size_t lastBreak = start;  // == start: no opportunity seen yet
    for (std::size_t k = start; k < n; ++k) {
      const TextCluster& c = clusters[k];
      if (c.isNewline) {
        line.end = k;
        line.next = k + 1;
        break;
      }
      if (k > start && (charWrap || c.breakBefore)) lastBreak = k;
      // White space hangs past the edge; only visible clusters overflow.
      if (!c.isSpace && maxWidth > 0 && k > start && width + advances[k] > maxWidth) {
        // Word wrap goes back to the last opportunity, and the clusters from there to k are
        // measured again on the next line; a word without one is split right before k.
        const std::size_t cut = (!charWrap && lastBreak > start) ? lastBreak : k;
        line.end = cut;
        line.next = cut;
        break;
      }
      width += advances[k];
    }
    line.width = spanWidth(clusters, advances, line.begin, line.end);
    lines.push_back(line);
    start = line.next;
  }
  return lines;
}

TruncatedSpan LineBreaker::truncate(const std::vector<TextCluster>& clusters,
                                    const std::vector<std::int64_t>& advances, std::size_t begin,
                                    std::size_t end, std::int64_t maxWidth,
                                    std::int64_t ellipsisWidth, LineBreakMode mode,
                                    bool forceEllipsis) {
  const std::int64_t full = spanWidth(clusters, advances, begin, end);
  const bool unbounded = maxWidth <= 0;
  if (!isTruncating(mode)) {
    // Clip: keep whole clusters that fit.
    TruncatedSpan out{end, end, false, 0};
    std::int64_t width = 0;
    std::size_t k = begin;
    for (; k < end; ++k) {
      if (!unbounded && !clusters[k].isSpace && width + advances[k] > maxWidth) break;
      width += advances[k];
    }
    out.headEnd = k;
    out.width = spanWidth(clusters, advances, begin, k);
    return out;
  }
  const bool markCut = forceEllipsis && mode == LineBreakMode::TruncateTail;
  if (unbounded) return {end, end, markCut, full + (markCut ? ellipsisWidth : 0)};
  if (full <= maxWidth && !markCut) return {end, end, false, full};
  // Past this check room is at least 0, so keep == 0, which has width 0, always fits in the loops
  // below.
  if (ellipsisWidth > maxWidth) return {begin, end, false, 0};
  const std::int64_t room = maxWidth - ellipsisWidth;
  // Widths of heads and tails, trimmed of white space next to the ellipsis.
  auto headWidth = [&](std::size_t headEnd) {
    return spanWidth(clusters, advances, begin, headEnd);
  };
  auto tailWidth = [&](std::size_t tailBegin) {
    while (tailBegin < end && clusters[tailBegin].isSpace) ++tailBegin;
    std::int64_t w = 0;
    for (std::size_t k = tailBegin; k < end; ++k) w += advances[k];
    return w;
  };
  auto skipSpaces = [&](std::size_t tailBegin) {
    while (tailBegin < end && clusters[tailBegin].isSpace) ++tailBegin;
    return tailBegin;
  };
  auto trimHead = [&](std::size_t headEnd) {
    while (headEnd > begin && clusters[headEnd - 1].isSpace) --headEnd;
    return headEnd;
  };
  const std::size_t count = end - begin;
  switch (mode) {
    case LineBreakMode::TruncateHead: {
      // The test keep-- > 0 runs the body from count down to 0 without wrapping the unsigned
      // counter, so the first fit keeps the most clusters.
      for (std::size_t keep = count + 1; keep-- > 0;) {
        const std::size_t tail = end - keep;
        const std::int64_t w = tailWidth(tail);
        if (w <= room) return {begin, skipSpaces(tail), true, w + ellipsisWidth};
      }
      break;
    }
    case LineBreakMode::TruncateMiddle: {
      for (std::size_t keep = count + 1; keep-- > 0;) {
        // An odd cluster goes to the head: keep 5 leaves 3 at the start and 2 at the end.
        const std::size_t head = begin + (keep + 1) / 2;
        const std::size_t tail = end - keep / 2;
        const std::int64_t w = headWidth(head) + tailWidth(tail);
        if (w <= room) return {trimHead(head), skipSpaces(tail), true, w + ellipsisWidth};
      }
      break;
    }
    default: {
      for (std::size_t keep = count + 1; keep-- > 0;) {
        const std::size_t head = begin + keep;
        const std::int64_t w = headWidth(head);
        if (w <= room) return {trimHead(head), end, true, w + ellipsisWidth};
      }
      break;
    }
  }
  return {begin, end, true, ellipsisWidth};
}

}  // namespace ui
