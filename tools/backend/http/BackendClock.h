#pragma once

// BackendClock: the stand-in's one clock, read by every route that dates what
// it stores (posts, comments, space entries): the machine's clock, so that
// every client of one stand-in sees one date for one moment.

namespace backend {

class BackendClock {
 public:
  // Milliseconds since 1970. Never runs backwards and never repeats, so that
  // items written in one millisecond still sort in the order written.
  // Thread-safe.
  static long long nowMillis();
};

}  // namespace backend
