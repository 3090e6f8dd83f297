#include "relations/notice/SVNotificationCenter.h"

#include <gtest/gtest.h>

#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/RelationsRegistry.h"
#include "relations/notice/SVNotificationModel.h"

namespace {

// The relation push as the IM core posts it: text with its body as description.
class PushText : public rt::Object {
 public:
  explicit PushText(std::string body) : body_(std::move(body)) {}
  std::string className() const override { return "NSString"; }
  std::string description() const override { return body_; }

 private:
  std::string body_;
};

std::string noticeText(const std::string& msgId, const std::string& msgType, bool isRead = false) {
  return rt::Json{{"msgId", msgId},
                  {"msgType", msgType},
                  {"msgTime", 1700000000},
                  {"isRead", isRead},
                  {"msgDesc", {{"qunId", 70000001}, {"qunType", 1}, {"qunName", "G"}}},
                  {"optUsers", {{{"userId", "7"}, {"userName", "Ann"}}}}}
      .dump();
}

class NotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    ASSERT_TRUE(SVNotificationDB::shareNotificationDB()->createDatabaseWithUserId("42"));
    installRelationNoticeCenter();
    auto& center = rt::NotificationCenter::defaultCenter();
    center.addObserver(this, SVNotificationCenter::kChainNotification, nullptr, [this](const rt::Notification& n) {
      auto model = std::dynamic_pointer_cast<SVNotificationModel>(n.object);
      chained_.push_back(model ? rt::stringValue(model->msgId.value_or(nullptr)) : "?");
    });
    center.addObserver(this, SVNotificationCenter::kRelationMsgChangeNotification, nullptr,
                       [this](const rt::Notification&) { ++changes_; });
  }
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  void push(const std::string& text) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVNotificationCenter::kUserPushNotification,
                                                                 std::make_shared<PushText>(text));
  }
  std::vector<std::string> chained_;
  int changes_ = 0;
};

TEST_F(NotificationCenterTest, NewNoticesAreStoredAndChainedOnce) {
  push(noticeText("n-1", "106"));
  push(noticeText("n-1", "106"));  // already stored
  push(noticeText("n-2", "502"));
  for (const char* bad : {"", "not json", "[1]"}) push(bad);
  EXPECT_EQ(chained_, (std::vector<std::string>{"n-1", "n-2"}));
  EXPECT_TRUE(SVNotificationDB::shareNotificationDB()->queryNotificationByMsgId("n-2"));
}

TEST_F(NotificationCenterTest, LoginRecountsTheUnreadRelationNotices) {
  push(noticeText("f-1", "501"));
  push(noticeText("f-2", "501", true));
  push(noticeText("h-1", "901"));
  push(noticeText("g-1", "103"));
  push(noticeText("g-2", "104"));
  push(noticeText("x-1", "106"));
  SVSqliteMgr::sharedInstance()->createUser("42");
  auto center = SVNotificationCenter::sharedInstance();
  EXPECT_EQ(center->friendUnread(), 1);
  EXPECT_EQ(center->familyUnread(), 1);
  EXPECT_EQ(center->groupUnread(), 2);
  EXPECT_EQ(changes_, 1);
}

}  // namespace
