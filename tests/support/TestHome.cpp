#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/time/TimeZone.h"

namespace testing_support {
namespace {

std::filesystem::path gHome;

class FreshHomeListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    rt::Singletons::resetAll();
    ASSERT_TRUE(rt::TimeZone::setDefault(kTestTimeZone).ok());
    std::string pattern = (std::filesystem::temp_directory_path() / "kelpa-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr) << "cannot make a temporary home";
    gHome = made;
    ::setenv("KELPA_HOME", gHome.c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    rt::Singletons::resetAll();
    std::error_code ec;
    if (!::getenv("KELPA_KEEP_TEST_HOME")) std::filesystem::remove_all(gHome, ec);
    gHome.clear();
  }
};

}  // namespace

const std::filesystem::path& currentTestHome() { return gHome; }

void installFreshHomeListener() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
}

}  // namespace testing_support
