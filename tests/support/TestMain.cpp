#include <gtest/gtest.h>

#include "platform/runtime/core/AddressSanitizer.h"

namespace testing_support {
void installFreshHomeListener();
}

#if KELPA_ADDRESS_SANITIZER
// Freed memory is overwritten, so a read through a stale pointer, also one
// inside the uninstrumented standard library (a map node after erase), fails
// under the sanitizer as it does in an optimised build instead of passing on
// the bytes left behind. ASAN_OPTIONS given at run time still take precedence.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096"; }
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::installFreshHomeListener();
  return RUN_ALL_TESTS();
}
