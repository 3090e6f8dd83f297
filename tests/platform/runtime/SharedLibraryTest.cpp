#include "platform/runtime/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

// A library loaded on first use answers with an error that names it, never a
// crash, when it or one of its calls is missing; what it has works.
TEST(SharedLibraryTest, LoadsWhatIsThereAndNamesWhatIsNot) {
  auto missing = rt::SharedLibrary::open("libkelpa-not-installed.so.7");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.status().message().find("cannot load libkelpa-not-installed.so.7: "), std::string::npos)
      << missing.status().message();

  auto c = rt::SharedLibrary::open("libc.so.6");
  ASSERT_TRUE(c.ok()) << c.status().message();
  std::size_t (*length)(const char*) = nullptr;
  ASSERT_TRUE(c->resolve("strlen", length).ok());
  EXPECT_EQ(length("kelpa"), 5u);

  int (*absent)() = nullptr;
  const auto status = c->resolve("kelpa_no_such_call", absent);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("libc.so.6 has no kelpa_no_such_call"), std::string::npos) << status.message();
  EXPECT_EQ(absent, nullptr);
}
