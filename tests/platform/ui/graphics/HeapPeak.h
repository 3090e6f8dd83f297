#pragma once

// HeapPeak: the most heap bytes the calling thread held at once, beyond what
// it held at the start, while `work` ran. It counts through the sanitizer
// allocator's hooks, so every allocation is seen, the C libraries' malloc
// included (Cairo, giflib, libjpeg); nothing when the build has no
// AddressSanitizer, whose allocator runs the hooks.

#include <cstddef>
#include <optional>

#include "platform/runtime/core/AddressSanitizer.h"

#if KELPA_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace heap_peak {

#if KELPA_ADDRESS_SANITIZER
struct Counter {
  bool armed = false;
  long long held = 0;
  long long peak = 0;
};

inline thread_local Counter counter;

inline void onMalloc(const volatile void* /*pointer*/, std::size_t size) {
  if (!counter.armed) return;
  counter.held += static_cast<long long>(size);
  if (counter.held > counter.peak) counter.peak = counter.held;
}

inline void onFree(const volatile void* pointer) {
  if (!counter.armed || !pointer) return;
  counter.held -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
}

template <typename Work>
std::optional<long long> measure(Work&& work) {
  static const bool installed = [] {
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return true;
  }();
  (void)installed;
  counter = Counter{true, 0, 0};
  work();
  counter.armed = false;
  return counter.peak;
}
#else
template <typename Work>
std::optional<long long> measure(Work&& work) {
  work();
  return std::nullopt;
}
#endif

}  // namespace heap_peak
