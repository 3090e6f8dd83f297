#pragma once

// LineBreaker: greedy line breaking and truncation over segmented clusters with
// given advances, shared by plain (TextMetrics) and attributed (TextLayout)
// text. Advances are integers in micro-points so sums are exact. Stateless;
// any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/style/TextStyle.h"
#include "platform/ui/text/TextSegmenter.h"

namespace ui {

// Micro-points per point.
inline constexpr std::int64_t kMicro = 1'000'000;

inline double microToPoints(std::int64_t micro) {
  return static_cast<double>(micro) / static_cast<double>(kMicro);
}
// A width limit in micro-points; 0 (unbounded) for anything not positive and finite.
std::int64_t pointsToMicro(double points);

struct LineSpan {
  std::size_t begin = 0, end = 0;  // clusters of the line, its ending break excluded
  std::size_t next = 0;            // first cluster of the following line
  std::int64_t width = 0;          // trailing white space excluded
};

// What stays of a span after truncation: clusters [begin, headEnd) and
// [tailBegin, end), with "…" between them when `ellipsis`.
struct TruncatedSpan {
  std::size_t headEnd = 0, tailBegin = 0;
  bool ellipsis = false;
  std::int64_t width = 0;  // including the ellipsis
};

class LineBreaker {
 public:
  // maxWidth <= 0: unbounded. charWrap breaks between any clusters.
  static std::vector<LineSpan> breakLines(const std::vector<TextCluster>& clusters,
                                          const std::vector<std::int64_t>& advances,
                                          std::int64_t maxWidth, bool charWrap);
  // Width of [begin, end) without its trailing white space.
  static std::int64_t spanWidth(const std::vector<TextCluster>& clusters,
                                const std::vector<std::int64_t>& advances, std::size_t begin,
                                std::size_t end);
  // Fits [begin, end) into maxWidth as `mode` says; forceEllipsis marks text
  // cut after `end` (so a tail cut shows "…" even when the span fits).
  static TruncatedSpan truncate(const std::vector<TextCluster>& clusters,
                                const std::vector<std::int64_t>& advances, std::size_t begin,
                                std::size_t end, std::int64_t maxWidth, std::int64_t ellipsisWidth,
                                LineBreakMode mode, bool forceEllipsis);
};

}  // namespace ui
