/*
 * Checks how a leading speaker label is cut from a line. One word directly before an ASCII or
 * full-width colon goes together with that colon, and later colons become spaces: "Time: 9:30"
 * gives " 9 30".
 */
#include "english/exam/CSSearchNumberRang.h"

#include <gtest/gtest.h>

namespace {

TEST(CSSearchNumberRang, OnlyAOneWordSpeakerLabelGoesAndOtherColonsBecomeSpaces) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Tom: How are you?", " How are you?"},
      {"  Amy\xEF\xBC\x9AI'm fine.", "I'm fine."},
      {"Mr Green: Hello.", "Mr Green  Hello."},
      {"Tom : Hi", "Tom   Hi"},
      {"Time: 9:30", " 9 30"},
      {": Hi", " Hi"},
      {"No label here.", "No label here."},
      {"Tom:", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CSSearchNumberRang::newStringDeleteLaji(c.in), c.out) << c.in;
}

}  // namespace
