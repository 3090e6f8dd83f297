#include "friendzone/notify/SVFDNewMsgNotify.h"

#include <gtest/gtest.h>

#include "foundation/session/CurrentUser.h"
#include "friendzone/FriendZoneServices.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

std::string notice(const std::string& messageID, const std::string& parentID, int type, const std::string& userID,
                   const std::string& avatar = "") {
  rt::Json n = {{"messageID", messageID}, {"parentID", parentID}, {"type", type}, {"userID", userID}};
  if (!avatar.empty()) n["avatar"] = avatar;
  return n.dump();
}

class NewMsgNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentUser::installProvider([this] { return std::optional<std::string>(user_); });
    rt::NotificationCenter::defaultCenter().addObserver(this, SVFDNewMsgNotify::kNewCommentNotification, nullptr,
                                                        [this](const rt::Notification& n) { counts_.push_back(n.userInfo); });
  }
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& n : notify_->loadModel()) {
      out.push_back(rt::stringValue(n["messageID"]) + "/" + rt::stringValue(n["userID"]));
    }
    return out;
  }

  std::string user_ = "42";
  std::vector<rt::Json> counts_;
  std::shared_ptr<SVFDNewMsgNotify> notify_ = SVFDNewMsgNotify::getInstance();
};

TEST_F(NewMsgNotifyTest, PrettyPrintedPushesParseAndKeepTheWhiteSpaceOfTheirTexts) {
  notify_->receivedNotify("[\n  {\"messageID\": \"c1\", \"parentID\": \"p1\", \"type\": 2,\r\n"
                          "   \"userID\": \"7\", \"content\": \"see you at 3 pm\",\t\"avatar\": \"http://x/a.png\"}\n]");
  auto pending = notify_->loadModel();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["content"], "see you at 3 pm");
  EXPECT_EQ(pending[0]["account"], "7") << "a notice is a display model";
  EXPECT_EQ(notify_->avatarNew(), "http://x/a.png");
  EXPECT_EQ(notify_->unReadCount(), 1);
  EXPECT_EQ(counts_, std::vector<rt::Json>{1});
}

TEST_F(NewMsgNotifyTest, RepeatedNoticesReplaceThePendingEntry) {
  notify_->receivedNotify("[" + notice("r1", "X", 3, "7") + "]");
  notify_->receivedNotify("[" + notice("r2", "X", 3, "7") + "]");  // same user praises X again
  EXPECT_EQ(ids(), std::vector<std::string>{"r2/7"});
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7") + "]");  // same comment twice
  notify_->receivedNotify("[" + notice("r3", "X", 3, "8") + "]");  // another user's praise stays
  EXPECT_EQ(ids(), (std::vector<std::string>{"r2/7", "c1/7", "r3/8"}));
  // Only the first new item is compared.
  notify_->receivedNotify("[" + notice("n1", "Y", 2, "9") + "," + notice("r4", "X", 3, "8") + "]");
  EXPECT_EQ(ids(), (std::vector<std::string>{"r2/7", "c1/7", "r3/8", "n1/9", "r4/8"}));
  EXPECT_EQ(counts_.back(), 5);
}

TEST_F(NewMsgNotifyTest, DropsWhatIsNoNonEmptyArrayAndKeepsUsersApart) {
  for (const char* bad : {"", " \n\t", "{}", "[]", "not json", "[1"}) notify_->receivedNotify(bad);
  EXPECT_TRUE(counts_.empty());

  notify_->receivedNotify("[" + notice("c1", "X", 2, "7", "a.png") + "]");
  user_ = "43";
  EXPECT_TRUE(notify_->loadModel().empty());
  EXPECT_EQ(notify_->unReadCount(), 0) << "the next user of the process has a count of its own";
  EXPECT_EQ(notify_->avatarNew(), std::nullopt);
  user_ = "42";
  EXPECT_EQ(notify_->loadModel().size(), 1u);
  EXPECT_EQ(notify_->unReadCount(), 1);

  // The notice list took them: count and list are cleared and 0 is announced.
  notify_->removeModel();
  EXPECT_TRUE(notify_->loadModel().empty());
  EXPECT_EQ(notify_->unReadCount(), 0);
  EXPECT_EQ(counts_.back(), 0);
}

TEST_F(NewMsgNotifyTest, TheBlockHearsCountAndAvatarLaterOnTheMainQueue) {
  std::vector<rt::Json> heard;
  notify_->setFzMsgNotify([&](const rt::Json& values) { heard.push_back(values); });
  notify_->receivedNotify("[" + notice("c1", "X", 2, "7", "a.png") + "]");
  EXPECT_TRUE(heard.empty());
  rt::RunLoop::main().drain();
  EXPECT_EQ(heard, (std::vector<rt::Json>{rt::Json::array({1, "a.png"})}));
}

TEST_F(NewMsgNotifyTest, TheRootOperationHandsFriendZonePushesOn) {
  installFriendZoneServices();
  auto root = SVTcpRootOperation::sharedRootOperation();
  root->requestNotification("[" + notice("c1", "X", 2, "7") + "]", "m", 1003);
  root->requestNotification("[" + notice("c2", "X", 2, "7") + "]", "m", 1002);
  EXPECT_EQ(ids(), std::vector<std::string>{"c1/7"});
  SVTcpRootOperation::setFriendZone(nullptr);
}

}  // namespace
