#include "relations/screens/legacy/LegacyNoticeFields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/HostileJson.h"

namespace {

// A stored notice's texts came with a push: an element is read out of them
// within the bounds of JSON from outside, so a text nested 200,000 deep
// names no element (copied out, it would overflow the stack).
TEST(LegacyNoticeFieldsTest, AnElementIsReadWithinTheBoundsOfTheText) {
  struct Case {
    const char* what;
    std::optional<std::string> text;
    std::size_t index;
    rt::Json element;
  };
  const Case cases[] = {
      {"the second element", R"([{"msgUrl":"a"},{"action":1}])", 1, {{"action", 1}}},
      {"past the end", R"([{"msgUrl":"a"}])", 1, nullptr},
      {"no text", std::nullopt, 0, nullptr},
      {"no list", R"({"msgUrl":"a"})", 0, nullptr},
      {"nested 200,000 deep", testing_support::deepJsonArray(), 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(legacy_notice::arrayElement(c.text, c.index), c.element);
  }
}

}  // namespace
