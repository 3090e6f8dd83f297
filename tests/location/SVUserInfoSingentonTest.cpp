#include "location/SVUserInfoSingenton.h"

#include <gtest/gtest.h>

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// The push content as the IM core posts it: text or bytes with its body as
// the description.
class Content : public rt::Object {
 public:
  Content(std::string kind, std::string body) : kind_(std::move(kind)), body_(std::move(body)) {}
  std::string className() const override { return kind_; }
  std::string description() const override { return body_; }

 private:
  std::string kind_, body_;
};

class LocationPushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    installLocationServices();
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVUserInfoSingenton::kLocationMessageNotification, nullptr,
        [this](const rt::Notification& n) { heard_.push_back(n.userInfo); });
  }
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  void push(const std::string& kind, const std::string& body) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVUserInfoSingenton::kLocationPushNotification,
                                                                 std::make_shared<Content>(kind, body));
  }
  std::vector<rt::Json> heard_;
};

TEST_F(LocationPushTest, SafetyEventsOfOtherUsersAreKeptAndAnnounced) {
  push("NSData", R"({"actionType":3,"userId":7,"time":1700000000,"latitude":31.2,"longitude":121.5,"phone":"138"})");
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0]["type"], 3);
  EXPECT_EQ(heard_[0]["time"], "1700000000");
  EXPECT_EQ(heard_[0]["latitude"], 31.2);
  push("NSString", R"({"actionType":"1","userId":"8"})");
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(SVUserInfoSingenton::shareUserInfo()->lastLocationMessage()->at("userId"), 8);
}

TEST_F(LocationPushTest, IgnoresOtherActionsOwnEventsAndBadContent) {
  push("NSData", R"({"actionType":4,"userId":7})");
  push("NSData", R"({"actionType":0,"userId":7})");
  push("NSData", R"({"userId":7})");
  push("NSData", R"({"actionType":1,"userId":42})");
  push("NSData", "not json");
  push("NSData", "[1,2]");
  push("SVOther", R"({"actionType":1,"userId":7})");
  EXPECT_TRUE(heard_.empty());
  EXPECT_FALSE(SVUserInfoSingenton::shareUserInfo()->lastLocationMessage());
}

}  // namespace
