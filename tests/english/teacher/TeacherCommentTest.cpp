/*
 * Checks the text rules of a teacher's comment: the triple percent-encoding before sending, the
 * reading of the server's reply, and the trimming of blank ends, line breaks and tabs.
 */
#include "english/teacher/review/TeacherComment.h"

#include <gtest/gtest.h>

#include "platform/runtime/text/PercentEscape.h"

namespace teacher_comment_test {

// "a" passes the first round unchanged, becomes "%61" in the second and "%25%36%31" in the third.
// A space is already "%20" after the first, so its result is three times as long.
TEST(TeacherComment, TheTextIsEncodedInThreePassesThatTheServerUndoesInTurn) {
  struct Case {
    std::string text, encoded;
  };
  // Pass 1 escapes what a URL may not hold; passes 2 and 3 escape every
  // character again, "%" and letters too.
  const Case cases[] = {
      {"a", "%25%36%31"},
      {"A1", "%25%34%31%25%33%31"},
      {" ", "%25%32%35%25%33%32%25%33%30"},
      {"好", "%25%32%35%25%34%35%25%33%35%25%32%35%25%34%31%25%33%35%25%32%35%25%34%32%25%34%34"},
  };
  for (const auto& c : cases) {
    const std::string encoded = TeacherComment::encode(c.text);
    EXPECT_EQ(encoded, c.encoded) << c.text;
    // One unescape here and two in the loop undo the three passes; the loop stops early if a pass
    // fails.
    auto back = rt::percentUnescape(encoded);
    for (int pass = 0; pass < 2 && back; ++pass) back = rt::percentUnescape(*back);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.text);
  }
}

TEST(TeacherComment, RepliesConfirmOnlyWithDataAndSuccess) {
  struct Case {
    const char* reply;
    std::optional<bool> confirmed;
  };
  // A ret other than 0 or an unreadable reply gives no answer at all, which differs from false, a
  // readable reply that does not confirm.
  const Case cases[] = {
      {R"({"ret":0,"data":1,"msg":"success"})", true},
      {R"({"ret":"0","data":"1","msg":"success"})", true},
      {R"({"ret":0,"data":0,"msg":"success"})", false},
      {R"({"ret":0,"data":1,"msg":"ok"})", false},
      {R"({"ret":1,"data":1,"msg":"success"})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TeacherComment::confirmed(c.reply), c.confirmed) << c.reply;
  EXPECT_EQ(TeacherComment::trimmed(" \n 很好\t\r\n"), "很好");
  EXPECT_EQ(TeacherComment::trimmed(" \n\t"), "");
}

}  // namespace teacher_comment_test
