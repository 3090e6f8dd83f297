/*
 * Checks how SVNotification takes its fields from a JSON dictionary. A table of cases runs through
 * createWithDictionary and compares seven fields, with unusable values expected to stay unset. The
 * other tests cover input that is no dictionary, where a row must be refused or left untouched,
 * and the path from a stored sender text back to a display name.
 */
#include "foundation/store/rows/SVNotification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Text = std::optional<std::string>;

TEST(SVNotificationDictionaryTest, ReadsEachKeyAndLeavesUnusableValuesUnset) {
  struct Case {
    const char* what;
    rt::Json dict;
    Text msgID;
    // Unlike the texts this is a plain int, so 0 stands for a missing type as well as an unusable
    // one.
    int msgType;
    Text msgTitle;
    Text msgDesc;
    Text msgTime;
    Text sendUserInfo;
    Text receiveUserInfo;
  };
  const rt::Json sender = rt::Json::array({{{"userId", 5}, {"userName", "王老师"}, {"avatar", "http://a"}}});
  // The values are positional and must follow the order of the Case fields; an empty pair of
  // braces for a Text means unset. Plain fields convert between text and number: "2" becomes 2, 42
  // becomes "42" and "abc" gives 0. The structured fields turn an array into compact JSON text and
  // keep a text that already parses, so "{}" stays while "yesterday" is dropped.
  const std::vector<Case> cases{
      {"a whole notice",
       {{"msgId", "n-1"},
        {"msgType", 14},
        {"msgTitle", "系统通知"},
        {"msgDesc", rt::Json::array({{{"msgContent", "放假 三年级"}, {"msgUrl", "8101"}}})},
        {"msgTime", rt::Json::array({1700000000000LL})},
        {"sendUserInfo", sender},
        {"receiveUserInfo", rt::Json::array({{{"userId", 6}}})}},
       "n-1", 14, "系统通知",
       R"([{"msgContent":"放假 三年级","msgUrl":"8101"}])", "[1700000000000]",
       R"([{"userId":5,"userName":"王老师","avatar":"http://a"}])", R"([{"userId":6}])"},
      {"only the three plain keys", {{"msgId", "n-2"}, {"msgType", "2"}, {"msgTitle", "t"}},
       "n-2", 2, "t", {}, {}, {}, {}},
      {"an empty dictionary", rt::Json::object(), {}, 0, {}, {}, {}, {}, {}},
      {"numbers for texts, a type that is no number",
       {{"msgId", 42}, {"msgType", "abc"}, {"msgTitle", 7}}, "42", 0, "7", {}, {}, {}, {}},
      {"a text that already holds JSON is kept; other texts are not",
       {{"msgDesc", R"([{"msgContent":"x"}])"}, {"msgTime", "yesterday"}, {"sendUserInfo", "{}"}},
       {}, 0, {}, R"([{"msgContent":"x"}])", {}, "{}", {}},
      {"wrong types are left out",
       {{"msgId", rt::Json::array()},
        {"msgType", rt::Json::object()},
        {"msgTitle", true},
        {"msgDesc", 3},
        {"msgTime", 1700000000000LL},
        {"sendUserInfo", nullptr},
        {"receiveUserInfo", false}},
       {}, 0, {}, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    auto row = SVNotification::createWithDictionary(c.dict);
    // Ends the test on a null row, since the checks below dereference it.
    ASSERT_TRUE(row) << c.what;
    EXPECT_EQ(row->msgID, c.msgID) << c.what;
    EXPECT_EQ(row->msgType, c.msgType) << c.what;
    EXPECT_EQ(row->msgTitle, c.msgTitle) << c.what;
    EXPECT_EQ(row->msgDesc, c.msgDesc) << c.what;
    EXPECT_EQ(row->msgTime, c.msgTime) << c.what;
    EXPECT_EQ(row->sendUserInfo, c.sendUserInfo) << c.what;
    EXPECT_EQ(row->receiveUserInfo, c.receiveUserInfo) << c.what;
  }
}

TEST(SVNotificationDictionaryTest, NoDictionaryGivesNoRow) {
  for (const rt::Json& notDict : {rt::Json(), rt::Json::array({1}), rt::Json("msgId"), rt::Json(3)}) {
    EXPECT_EQ(SVNotification::createWithDictionary(notDict), nullptr) << notDict.dump();
    // Refusing must happen before any field is touched: a row that already has a title keeps it
    // when the call returns false.
    SVNotification row;
    row.msgTitle = "kept";
    EXPECT_FALSE(row.initWithDictionary(notDict));
    EXPECT_EQ(row.msgTitle, "kept") << "nothing read";
  }
}

TEST(SVNotificationDictionaryTest, TheSenderTextReadsBackAsTheListShowsIt) {
  auto row = SVNotification::createWithDictionary(
      {{"msgId", "n-3"}, {"sendUserInfo", rt::Json::array({{{"userId", 5}, {"userName", "王老师"}}})}});
  ASSERT_TRUE(row);
  // The name is taken from the JSON text in sendUserInfo, so this fails if the array is stored in
  // a form that sendUserName cannot parse.
  EXPECT_EQ(row->sendUserName(), "王老师");
}

}  // namespace
