/*
 * Checks that a Result holds either a value or an error Status, and that reset hooks run in
 * reverse order of registration.
 */
#include "platform/runtime/core/Status.h"

#include <gtest/gtest.h>

#include "platform/runtime/core/Singletons.h"

TEST(StatusTest, ResultCarriesValueOrError) {
  rt::Result<int> good = 7;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);

  rt::Result<int> bad = rt::Status::Error("file", 2, "no such file");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().code(), 2);
  EXPECT_EQ(bad.valueOr(-1), -1);
  EXPECT_EQ(bad.status().toString(), "file 2: no such file");
}

TEST(SingletonsTest, ResetRunsHooksNewestFirstAndOnce) {
  std::string order;
  rt::Singletons::registerReset([&] { order += "a"; });
  rt::Singletons::registerReset([&] { order += "b"; });
  rt::Singletons::resetAll();
  // Adds nothing to the string, because hooks are forgotten once they have run.
  rt::Singletons::resetAll();
  EXPECT_EQ(order, "ba");
}
