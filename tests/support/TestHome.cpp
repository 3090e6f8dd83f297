#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/runtime/core/ClassRegistryMisses.h"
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
    // Screens open each other by class name: a second class under a name
    // another one owns would make a test pass where the client does nothing.
    for (const auto& name : rt::takeRefusedRegistrations()) {
      ADD_FAILURE() << "\"" << name << "\" was registered by a second class; the registry keeps the first";
    }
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
