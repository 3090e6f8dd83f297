/*
 * Checks the object behind an open chat page: it loads history, builds and sends outgoing
 * messages, and passes on incoming ones. History comes from the database as a list that mixes
 * messages with date items. An outgoing message is shown through the delegate first, then stored
 * and sent in the background, so tests wait for the sender before looking at the database.
 * Incoming messages arrive as notifications and reach the delegate if they belong to the open
 * conversation. The clock is set by hand, so message ages and stored times are exact.
 */
#include "chat/pipeline/SVChatDataOperation.h"

#include <gtest/gtest.h>

#include <mutex>

#include "chat/store/SVCHChatDbOperation.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

// The wall clock stands at this second in each test; message times are given relative to it.
constexpr int64_t kNow = 1700000000;

// A relation record seen through its dictionary form.
class TargetRecord : public ModelObject {
 public:
  explicit TargetRecord(rt::Json dict) : dict_(std::move(dict)) {}
  rt::Json toDictionary() const override { return dict_; }

 private:
  rt::Json dict_;
};

// Records what the operation asks the page to show. The messages are shared with the operation and
// may change after the call.
class RecordingDelegate : public SVChatDataOperationDelegate {
 public:
  void sendAMessageAndReloadTable(const std::shared_ptr<MessageData>& message) override {
    shown.push_back(message);
    // The time is copied at the moment of showing, because a name card gets its creation time
    // later, on the same object.
    shownTimes.push_back(message->creatTime);
  }
  void ReceiveaNewMessageNotifier(const std::shared_ptr<MessageData>& message) override {
    received.push_back(message);
  }
  std::vector<std::shared_ptr<MessageData>> shown;
  std::vector<int64_t> shownTimes;
  std::vector<std::shared_ptr<MessageData>> received;
};

class SVChatDataOperationTest : public ChatStoreFixture {
 protected:
  void SetUp() override {
    ChatStoreFixture::SetUp();
    // Manual mode stops the clock, so the 30-odd seconds that matter for stale messages can't
    // drift during a slow run. TearDown turns it off again because the clock is shared by the
    // whole process.
    rt::Clock::shared().setManual(true);
    rt::Clock::shared().setWallTime(rt::Clock::WallTime(std::chrono::seconds(kNow)));
    delegate_ = std::make_shared<RecordingDelegate>();
  }
  void TearDown() override { rt::Clock::shared().setManual(false); }

  // An operation on a conversation with friend 7 (or the given kind and record).
  std::shared_ptr<SVChatDataOperation> open(int32_t kind = 0,
                                            rt::Json record = {{"userId", "7"},
                                                               {"userName", "Ann"},
                                                               {"groupId", "-2"}}) {
    auto operation = SVChatDataOperation::create();
    operation->type = kind;
    operation->m_type = 1001;
    auto target = std::make_shared<TargetRecord>(std::move(record));
    // The kind decides which field receives the record. Kinds 3, 6, 7 and 9 land in the public
    // one; kind 3 is used to show that no conversation is found.
    switch (kind) {
      case 0:
        operation->toUserInfo = target;
        break;
      case 1:
        operation->toGroupInfo = target;
        break;
      case 2:
        operation->toDiscussInfo = target;
        break;
      case 4:
        operation->toClassInfo = target;
        break;
      default:
        operation->toPublicInfo = target;
        break;
    }
    operation->delegate = delegate_;
    // The sender may run on a background thread, so sent_ is guarded here and in sentCount.
    operation->messageHelper->setSender([this](const SVCHChatSendMessageHelper::Model& model) {
      std::lock_guard lock(mutex_);
      sent_.push_back(model);
    });
    return operation;
  }
  // Inserts a conversation row and returns it; its autoID tells stored which message table to use.
  std::shared_ptr<SessionHistory> conversation(int32_t userId, int32_t kind, int32_t unread = 0) {
    auto row = std::make_shared<SessionHistory>();
    row->userId = userId;
    row->sessionType = kind;
    row->unreadMsg = unread;
    (void)row->toInsertSql();
    return row;
  }
  // Status 1 is the default for an ordinary message; the page test passes 3 for one still being
  // sent.
  std::shared_ptr<MessageData> stored(int32_t session, int64_t time, int32_t status = 1) {
    auto m = std::make_shared<MessageData>();
    m->sessionID = session;
    m->creatTime = time;
    m->msgSendStatus = status;
    m->chatMsgTextInfo.strContent = "t" + std::to_string(time);
    (void)m->addMessageData();
    return m;
  }
  size_t sentCount() {
    std::lock_guard lock(mutex_);
    return sent_.size();
  }

  std::shared_ptr<RecordingDelegate> delegate_;
  std::mutex mutex_;
  std::vector<SVCHChatSendMessageHelper::Model> sent_;
};

TEST_F(SVChatDataOperationTest, OpeningAConversationClearsItsUnreadCountOnce) {
  ChatPostings postings({SessionHistory::kChangeNotification});
  conversation(7, 0, 3);
  auto operation = open();
  auto row = operation->getSessionHistory();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->unreadMsg, 0);
  EXPECT_EQ(scalar("select unreadMsg from t_session_history where userId=7"), 0);
  ASSERT_TRUE(postings.pumpUntil(SessionHistory::kChangeNotification));
  (void)operation->getSessionHistory();
  // Runs whatever is still queued on the main loop, so a second posting would be counted by the
  // next check instead of arriving too late.
  rt::RunLoop::main().drain();
  EXPECT_EQ(postings.heard(SessionHistory::kChangeNotification).size(), 1u)
      << "nothing to clear the second time";
  EXPECT_FALSE(open(3)->getSessionHistory()) << "kind 3 has no conversation";
}

TEST_F(SVChatDataOperationTest, APageGetsDateItemsAndMarksStaleSendingMessagesFailed) {
  auto row = conversation(7, 0);
  const int64_t t0 = kNow - 5000;
  // Times after t0 are 0, 100, 800, 1300, 4969 and 4990 seconds. The gaps of 100, 500 and 21 get
  // no date item; those of 700 and 3669 do, as does the start of the page.
  stored(row->autoID, t0);
  stored(row->autoID, t0 + 100);
  stored(row->autoID, t0 + 800);
  stored(row->autoID, t0 + 1300);
  // Both are stored as sending. At 31 seconds old the first counts as failed, while the second at
  // 10 seconds may still be under way.
  auto staleSending = stored(row->autoID, kNow - 31, 3);
  auto freshSending = stored(row->autoID, kNow - 10, 3);

  auto page = open()->getChatHistoryDataWithCnt(15);
  ASSERT_TRUE(page);
  std::vector<std::string> shape;
  for (const auto& item : *page)
    shape.push_back(item.isDate() ? "date" : std::to_string(item.message->autoID));
  EXPECT_EQ(shape,
            (std::vector<std::string>{"date", "1", "2", "date", "3", "4", "date", "5", "6"}));
  EXPECT_EQ(page->at(0).date, t0);
  // Index 7 is message 5, as the dates at 0, 3 and 6 shift the positions. Its status turns from 3
  // to 2, both in the list and in the table.
  EXPECT_EQ(page->at(7).message->msgSendStatus, 2);
  EXPECT_EQ(page->at(8).message->msgSendStatus, 3);
  EXPECT_EQ(scalar("select msgSendStatus from t_message_data_1 where autoID=5"), 2)
      << "written back";
  EXPECT_EQ(scalar("select msgSendStatus from t_message_data_1 where autoID=6"), 3);
  EXPECT_FALSE(open(0, {{"userId", "8"}})->getChatHistoryDataWithCnt(15)) << "no conversation";
}

TEST_F(SVChatDataOperationTest, OlderMessagesComeInFrontOfTheListShown) {
  auto row = conversation(7, 0);
  // Ids run from 1 to 45 and the times are one second apart, so no date item falls between
  // messages.
  for (int i = 1; i <= 45; ++i) stored(row->autoID, kNow - 100000 + i);
  auto operation = open();
  // An empty list has no message to count back from, so there is no result.
  EXPECT_FALSE(operation->getMoreHistoryWithCurrentData({}));

  auto shownMessage = std::make_shared<MessageData>();
  shownMessage->autoID = 40;
  // The list starts with a date item, which has no message; the search for the oldest one shown
  // must step over it to reach id 40.
  SVChatHistory shown{{nullptr, 5}, {shownMessage, 0}};
  auto more = operation->getMoreHistoryWithCurrentData(shown);
  ASSERT_TRUE(more);
  // Ids 30 to 39 are the ten just before 40. They get a date item of their own, and the given two
  // items follow unchanged.
  ASSERT_EQ(more->size(), 13u);  // one date item, ten messages, the two given
  EXPECT_TRUE(more->front().isDate());
  EXPECT_EQ(more->at(1).message->autoID, 30);
  EXPECT_EQ(more->at(10).message->autoID, 39);
  EXPECT_TRUE(more->at(11).isDate());
  EXPECT_EQ(more->at(12).message, shownMessage);

  shownMessage->autoID = 1;
  EXPECT_EQ(operation->getMoreHistoryWithCurrentData(shown)->size(), 2u)
      << "nothing older: the list as given";
}

TEST_F(SVChatDataOperationTest, OutgoingMessagesAreShownThenStoredAndSentToTheTarget) {
  auto operation = open();
  // The third argument is the content type: 0 takes the text, while 1 and 2 take the file path.
  // Each of the three calls lacks what its type needs.
  operation->sendMessageWithFilePath("", 0, 0, "", rt::Json::object());
  operation->sendMessageWithFilePath("", 0, 1, "", rt::Json::object());
  operation->sendMessageWithFilePath("", 3, 2, "", rt::Json::object());
  EXPECT_TRUE(delegate_->shown.empty()) << "an empty text or path builds nothing";

  operation->sendMessageWithFilePath("", 0, 0, "你好", rt::Json::object());
  ASSERT_EQ(delegate_->shown.size(), 1u);
  // The message is already marked as sending when it is shown, before the database or the sender
  // has seen it.
  EXPECT_EQ(delegate_->shown[0]->msgSendStatus, 3);
  EXPECT_EQ(delegate_->shown[0]->userId, 42);
  EXPECT_EQ(delegate_->shown[0]->msgType, 1001);
  // Sending happens after the call has returned, so the test polls. Once the model has arrived the
  // row is stored too, which makes the database checks below valid.
  ASSERT_TRUE(eventually([&] { return sentCount() == 1; }));
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(sent_[0]->toUserID(), 7u);
  }
  // No conversation was set up beforehand; sending the first message created it.
  auto row = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0));
  ASSERT_TRUE(row);
  EXPECT_EQ(scalar("select msgSendStatus from t_message_data_" + std::to_string(row->autoID)), 3);

  // A name card needs neither text nor path: it is built from the dictionary, and its "groupType"
  // text becomes the number groupOrClassType.
  operation->sendMessageWithFilePath(
      "", 0, 10, "",
      {{"userName", "Bob"}, {"userAvatar", "a"}, {"userId", "12"}, {"groupType", "1"}});
  ASSERT_EQ(delegate_->shown.size(), 2u);
  EXPECT_EQ(delegate_->shownTimes[1], 0) << "a name card is shown without a time";
  EXPECT_EQ(delegate_->shown[1]->msgContent, "推荐了“Bob”的名片");
  EXPECT_EQ(delegate_->shown[1]->chatCard.groupOrClassType, 1);
  ASSERT_TRUE(eventually([&] { return sentCount() == 2; }));
  // The same object now holds the current time, so this check has to follow the wait above.
  EXPECT_EQ(delegate_->shown[1]->creatTime, kNow) << "and stored with the current time";
}

TEST_F(SVChatDataOperationTest, AddressingFollowsTheConversationKind) {
  struct Case {
    int32_t kind;
    rt::Json record;
    rt::Json expected;
  };
  // Group kinds 1, 2 and 4 repeat the target id in qunId; friends and public accounts leave it at
  // "0". A friend's groupId is added when the record has one and left out otherwise. Kind 9 gives
  // "0" throughout although its record holds an id, so it addresses nobody.
  const std::vector<Case> cases = {
      {0,
       {{"userId", "7"}, {"groupId", "-2"}},
       {{"toUserId", "7"}, {"qunType", "0"}, {"qunId", "0"}, {"groupId", "-2"}}},
      {0, {{"userId", "7"}}, {{"toUserId", "7"}, {"qunType", "0"}, {"qunId", "0"}}},
      {1, {{"groupId", "300"}}, {{"toUserId", "300"}, {"qunType", "1"}, {"qunId", "300"}}},
      {2, {{"groupId", "301"}}, {{"toUserId", "301"}, {"qunType", "2"}, {"qunId", "301"}}},
      {4,
       {{"classId", "70000005"}},
       {{"toUserId", "70000005"}, {"qunType", "4"}, {"qunId", "70000005"}}},
      {6, {{"publicId", "9001"}}, {{"toUserId", "9001"}, {"qunType", "6"}, {"qunId", "0"}}},
      {7, {{"publicId", "9002"}}, {{"toUserId", "9002"}, {"qunType", "7"}, {"qunId", "0"}}},
      {9, {{"publicId", "9003"}}, {{"toUserId", "0"}, {"qunType", "0"}, {"qunId", "0"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(open(c.kind, c.record)->addressingParameters(), c.expected)
        << c.kind << " " << c.record.dump();
  }
  EXPECT_EQ(open(1, rt::Json::object())->addressingParameters()["toUserId"], "0")
      << "a missing record reads as 0";
}

TEST_F(SVChatDataOperationTest, OnlyTheOpenConversationsNewMessagesArePassedOn) {
  // Builds the notification sent for a new message. groupId names the conversation's other side,
  // which for a friend is the friend's id and not the sender's.
  auto announce = [](int32_t sender, int32_t kind, int32_t groupId) {
    auto m = std::make_shared<MessageData>();
    m->userId = sender;
    rt::NotificationCenter::defaultCenter().postNotificationName(
        SVCHChatDbOperation::kNewMessageNotification, m,
        {{"para", {{"type", std::to_string(kind)}, {"groupId", std::to_string(groupId)}}}});
  };
  conversation(7, 0, 2);
  auto friendChat = open();
  announce(8, 0, 8);
  EXPECT_TRUE(delegate_->received.empty()) << "another friend's message";
  // The user's own messages from another terminal are matched by groupId: 8 is another chat, while
  // 7 in the next call is the open one.
  announce(42, 0, 8);
  EXPECT_TRUE(delegate_->received.empty()) << "the user's own message to another friend, from another terminal";
  announce(42, 0, 7);
  EXPECT_EQ(delegate_->received.size(), 1u) << "the user's own message to this friend, from another terminal";
  // The row began with 2 unread messages; a message arriving in the open conversation leaves
  // nothing unread.
  EXPECT_EQ(scalar("select unreadMsg from t_session_history where userId=7"), 0);
  // Ids repeat across kinds, so a group numbered 7 must not be taken for friend 7.
  announce(7, 1, 7);
  EXPECT_EQ(delegate_->received.size(), 1u) << "another kind";
  announce(7, 0, 7);
  EXPECT_EQ(delegate_->received.size(), 2u);
  // Both operations in this test share one delegate, so the friend chat has to stop listening
  // before the next one is opened and counted.
  friendChat->releaseNewMsgObserver();
  announce(7, 0, 7);
  EXPECT_EQ(delegate_->received.size(), 2u) << "no longer observing";

  auto notices = open(9, rt::Json::object());
  announce(123, 9, 9);
  // Sender and groupId both differ from the call before; the kind alone decides. Two messages join
  // the two from the friend chat, which makes four.
  announce(456, 9, 0);
  EXPECT_EQ(delegate_->received.size(), 4u)
      << "a campus-notice conversation takes every kind-9 message";
}

}  // namespace
