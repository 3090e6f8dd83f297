#include <gtest/gtest.h>

namespace testing_support {
void installFreshHomeListener();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::installFreshHomeListener();
  return RUN_ALL_TESTS();
}
