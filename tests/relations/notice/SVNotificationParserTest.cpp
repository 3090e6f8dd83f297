/*
 * Checks how SVNotificationParser reads the JSON text held in a notice's sender, receiver and
 * description columns. One case fills all three with well-formed arrays and expects the values of
 * the first element. The other puts the same unusable value in all three and expects 0 for ids and
 * nullopt for names and avatars.
 */
#include "relations/notice/SVNotificationParser.h"

#include <gtest/gtest.h>

#include "foundation/store/rows/SVNotification.h"

namespace {

TEST(SVNotificationParserTest, ReadsTheSenderReceiverAndClassFromElementZero) {
  SVNotification notice;
  // The id is text with a leading zero and must read as decimal 105; the 7 in the second element
  // must not be picked up.
  notice.sendUserInfo = R"([{"userId":"0105","userName":"李雷","avatar":"http://a/1.png"},{"userId":7}])";
  notice.receiveUserInfo = R"([{"userId":42,"userName":"韩梅梅","avatar":"b.png"},{"userId":43,"userName":"x"}])";
  notice.msgDesc = R"([{"msgContent":"李雷 申请加入 三年级 二班","msgUrl":"8101"}])";

  EXPECT_EQ(SVNotificationParser::getSendUserID(notice), 105);
  EXPECT_EQ(SVNotificationParser::getSendUserName(notice), "李雷");
  EXPECT_EQ(SVNotificationParser::getSendUserAvatar(notice), "http://a/1.png");
  EXPECT_EQ(SVNotificationParser::getReceiveUserID(notice, 1), 42) << "the index is not used";
  EXPECT_EQ(SVNotificationParser::getReceiveUserName(notice, 1), "韩梅梅");
  EXPECT_EQ(SVNotificationParser::getReceiveUserAvatar(notice), "b.png");
  EXPECT_EQ(SVNotificationParser::getClassIDCommon(notice), 8101);
  // The class name is the piece after the last space, so the four-part text gives "二班".
  EXPECT_EQ(SVNotificationParser::getClassNameCommon(notice), "二班");

  // The new description has no msgUrl, so the class id falls back to 0.
  notice.msgDesc = R"([{"msgContent":"三年级二班"}])";
  EXPECT_EQ(SVNotificationParser::getClassNameCommon(notice), "三年级二班") << "no space: the whole text";
  EXPECT_EQ(SVNotificationParser::getClassIDCommon(notice), 0);
}

TEST(SVNotificationParserTest, AbsentBrokenOrEmptyColumnsGiveNothing) {
  // In order: no column, unparsable text, an empty array, an object where an array belongs, and an
  // element without the keys.
  for (const std::optional<std::string>& column :
       {std::optional<std::string>(), std::optional<std::string>("not json"), std::optional<std::string>("[]"),
        std::optional<std::string>(R"({"userName":"not an array"})"), std::optional<std::string>("[{}]")}) {
    SCOPED_TRACE(column.value_or("(absent)"));
    SVNotification notice;
    notice.sendUserInfo = column;
    notice.receiveUserInfo = column;
    notice.msgDesc = column;
    EXPECT_EQ(SVNotificationParser::getSendUserID(notice), 0);
    EXPECT_EQ(SVNotificationParser::getSendUserName(notice), std::nullopt);
    EXPECT_EQ(SVNotificationParser::getSendUserAvatar(notice), std::nullopt);
    EXPECT_EQ(SVNotificationParser::getReceiveUserID(notice, 0), 0);
    EXPECT_EQ(SVNotificationParser::getReceiveUserName(notice, 0), std::nullopt);
    EXPECT_EQ(SVNotificationParser::getReceiveUserAvatar(notice), std::nullopt);
    EXPECT_EQ(SVNotificationParser::getClassIDCommon(notice), 0);
    EXPECT_EQ(SVNotificationParser::getClassNameCommon(notice), std::nullopt);
  }
}

}  // namespace
