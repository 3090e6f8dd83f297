/*
 * Hands out strictly increasing millisecond stamps, shared by all threads through one atomic.
 */
#include "tools/backend/http/BackendClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace backend {

long long BackendClock::nowMillis() {
  static std::atomic<long long> last{0};
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  long long seen = last.load();
  // If the last stamp is 1000 and the clock reads 998, this gives 1001. A failed exchange reloads
  // seen, so next is worked out again.
  long long next = std::max(now, seen + 1);
  while (!last.compare_exchange_weak(seen, next)) next = std::max(now, seen + 1);
  return next;
}

}  // namespace backend
