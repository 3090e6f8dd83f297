/*
 * Checks where the shared root operation sends what reaches it: messages to the chat store,
 * notices to their observers or the friend zone, send results and link states out as
 * notifications, and ids back to the message store server once a message is kept. Fakes for the
 * chat store and the friend zone record the calls; they are installed statically in SetUp and
 * removed in TearDown. RootOperationTest works without a backend, RootAcknowledgeTest adds the
 * message store server, and RootPushedNoticeTest runs the full sign-in on a manual clock. Much of
 * the work lands on the main queue, so tests pump or drain the main run loop before they look.
 */
#include "im/root/SVTcpRootOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <mutex>

#include "foundation/model/ModelObject.h"
#include "foundation/session/CurrentUser.h"
#include "im/center/SVChatMessageCenter.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/message/ChatMessageCoder.h"
#include "im/module/push/SVNotificationModule.h"
#include "im/message/SVTranspondMessage.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "proto/MessageStore.pb.h"
#include "proto/WireValues.h"
#include "tests/im/center/ChatCenterTestSupport.h"
#include "tools/backend/im/MessageDelivery.h"
#include "tools/backend/im/ServerNoticePush.h"

namespace {

using Model = std::shared_ptr<SVChatMessaegModel>;

// Records what the root operation asks of the chat store. It keeps every
// hand-over at once unless told to refuse (`keep` false).
class FakeChatStore : public RootChatStore {
 public:
  // The model is recorded before the answer is given, so inserted counts hand-overs, refused ones
  // included, and not messages kept.
  void storeReceived(const Model& model, Stored stored) override {
    bool kept;
    {
      std::lock_guard lock(mutex);
      inserted.push_back(model);
      kept = keep;
    }
    // Called after the lock is released: a callback that came back into this store would otherwise
    // block on the mutex its own thread holds.
    if (stored) stored(kept);
  }
  // Each page leaves one text: three personal messages with a count of 3 give "person:3:3", an
  // empty group page "class:0:0". The models themselves are gathered in paged across all pages.
  void storeOfflinePage(const Models& messages, uint32_t count, bool group, Stored stored) override {
    bool kept;
    {
      std::lock_guard lock(mutex);
      batches.push_back((group ? "class:" : "person:") + std::to_string(messages.size()) + ":" +
                        std::to_string(count));
      paged.insert(paged.end(), messages.begin(), messages.end());
      kept = keep;
    }
    if (stored) stored(kept);
  }
  // Plays a store with a single row, that of counterpart 8001 and automatic id 11. Any other
  // result gets null, as for a message whose row is gone.
  std::shared_ptr<rt::Object> recordSendResult(const SendResult& result) override {
    std::lock_guard lock(mutex);
    results.push_back(result);
    return result.counterpart == 8001 && result.autoID == 11 ? saved : nullptr;
  }
  int32_t unreadTotal() override {
    std::lock_guard lock(mutex);
    // Counts how often the total was asked for, which shows whether an event was handled once or
    // twice.
    ++sums;
    return total;
  }

  // Guards the records below, which the overrides may write from a thread other than the test's.
  std::mutex mutex;
  bool keep = true;
  std::vector<Model> inserted;
  std::vector<Model> paged;  // the messages of every offline page
  std::vector<std::string> batches;
  std::vector<SendResult> results;
  int sums = 0;
  int32_t total = 0;
  // Compared by identity, to prove that the row returned by recordSendResult is the object posted.
  std::shared_ptr<rt::Object> saved = std::make_shared<rt::Object>();
};

class FakeFriendZone : public RootFriendZone {
 public:
  void receivedNotify(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// A relation notice as the chain notification carries it.
class FakeNotice : public ModelObject {
 public:
  explicit FakeNotice(rt::Json dict) : dict_(std::move(dict)) {}
  rt::Json toDictionary() const override { return dict_; }

 private:
  rt::Json dict_;
};

// Every posting of the watched names, as "name" plus the user info.
class Postings {
 public:
  // All names are registered under this object as the observer, so the destructor removes them
  // with one call. The handlers capture this, which is why the registration must not outlive the
  // object.
  explicit Postings(std::vector<std::string> names) {
    for (const auto& name : names) {
      rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& n) {
        std::lock_guard lock(mutex_);
        heard_.push_back({n.name, n.userInfo, n.object});
      });
    }
  }
  ~Postings() { rt::NotificationCenter::defaultCenter().removeObserver(this); }
  struct Heard {
    std::string name;
    rt::Json userInfo;
    // Holding the posted object keeps it alive, so it can still be compared or described after the
    // posting is over.
    std::shared_ptr<rt::Object> object;
  };
  // Returns a copy, so a test can walk it without the lock while further postings arrive.
  std::vector<Heard> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }
  size_t count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return std::count_if(heard_.begin(), heard_.end(), [&](const Heard& h) { return h.name == name; });
  }
  // Runs the main run loop, without which postings made from the main queue would not happen while
  // the test waits. The count covers everything since construction, so waiting for a second
  // posting takes times = 2. Gives up after five seconds.
  bool pumpUntil(const std::string& name, size_t times = 1) const {
    return rt::RunLoop::main().runUntil([&] { return count(name) >= times; }, std::chrono::seconds(5));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Heard> heard_;
};

// A notice of leaving a plain group (code 106, type 1), which makes one line unless the operator
// is "42", the user the fixtures install. Tests change single fields to get the other cases.
rt::Json leaveNotice(const std::string& operatorId) {
  return {{"msgType", "106"},
          {"msgId", "n-9"},
          {"msgTime", 1700000000},
          {"msgDesc", {{"qunId", 70000001}, {"qunType", 1}, {"qunName", "G"}}},
          {"optUsers", {{{"userId", operatorId}, {"userName", "Ann"}}}},
          {"reoptUsers", rt::Json::array()}};
}

class RootOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The signed-in user, whose own acts must make no line; leaveNotice("42") relies on this id.
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    SVTcpRootOperation::setChatStore(store_);
    SVTcpRootOperation::setFriendZone(zone_);
    // No entry host answers here: the server-list request fails quietly.
    SVKPManager::sharedInstance()->setServerListHost("127.0.0.1", 1);
    root_ = SVTcpRootOperation::sharedRootOperation();
  }
  void TearDown() override {
    SVTcpRootOperation::setChatStore(nullptr);
    SVTcpRootOperation::setFriendZone(nullptr);
  }

  std::shared_ptr<FakeChatStore> store_ = std::make_shared<FakeChatStore>();
  std::shared_ptr<FakeFriendZone> zone_ = std::make_shared<FakeFriendZone>();
  std::shared_ptr<SVTcpRootOperation> root_;
};

// States 0 to 2 each give a dictionary with the status as a string. State 3 gives a null value,
// which is how the caller learns that there is nothing to post.
TEST(RootOperationLinkState, PostsForStatesZeroToTwoOnly) {
  EXPECT_EQ(SVTcpRootOperation::linkStatusForState(0), (rt::Json{{"title", "无网络"}, {"status", "0"}}));
  EXPECT_EQ(SVTcpRootOperation::linkStatusForState(1), (rt::Json{{"title", "正在链接"}, {"status", "1"}}));
  EXPECT_EQ(SVTcpRootOperation::linkStatusForState(2), (rt::Json{{"title", "链接成功"}, {"status", "2"}}));
  EXPECT_TRUE(SVTcpRootOperation::linkStatusForState(3).is_null());
}

TEST_F(RootOperationTest, ASecondStartDoesNotHandleEventsTwice) {
  root_->start();
  // Kept alive on purpose: if the first module were freed, the second could be given the same
  // address and the comparison below would mean nothing.
  auto firstLoginModule = root_->loginModule();
  root_->start();
  EXPECT_NE(root_->loginModule(), firstLoginModule);

  // Delivery happens within the post call, so the store can be checked at once. An observer left
  // over from the first start would make this 2.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      "TheChainNotification", std::make_shared<FakeNotice>(leaveNotice("7")));
  EXPECT_EQ(store_->inserted.size(), 1u);

  // The same check for the background event: a doubled observer would ask the store for the total
  // twice.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVTcpRootOperation::kDidEnterBackgroundNotification);
  EXPECT_EQ(store_->sums, 1);
}

TEST_F(RootOperationTest, TheStreamStateIsPostedOncePerChangeAfterTwoStarts) {
  rt::Clock::shared().setManual(true);  // no reconnect attempt meanwhile
  root_->start();
  root_->start();
  // Created after both starts, so the list compared below begins with what connect() causes.
  Postings links({"tcpLinkStatus"});
  auto manager = SVKPManager::sharedInstance();
  manager->setMessagehost("127.0.0.1");
  manager->setMessagePort(1);  // refused
  manager->connect();
  // Waits for both conditions, since state 0 alone also describes the stream before the attempt
  // has begun.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return manager->coreStream()->state() == 0 && links.count("tcpLinkStatus") >= 2; },
      std::chrono::seconds(5)));
  // Lets the stream's queue finish what it already holds, so a second observer's duplicate would
  // be in the list before it is compared.
  manager->coreStream()->svQueue()->sync([] {});
  std::vector<std::string> statuses;
  // A posting without a status would show up as "?" and fail the comparison instead of passing
  // unnoticed.
  for (const auto& heard : links.heard()) statuses.push_back(heard.userInfo.value("status", "?"));
  // The manager's own "正在链接", then the observer's 1 and 0, each once.
  EXPECT_EQ(statuses, (std::vector<std::string>{"1", "1", "0"}));
}

TEST_F(RootOperationTest, SystemLinesAreStoredOnThePostingThreadAndRenamesPosted) {
  root_->start();
  Postings renames({"Modify_GroupNmae", "changeDiscussName"});
  // Turns the leaving notice into the rename that posts the most: code 102, a discussion (type 2)
  // and an operator without a name, which gives two postings instead of one.
  auto rename = leaveNotice("7");
  rename["msgType"] = "102";
  rename["msgDesc"]["qunType"] = 2;
  rename["optUsers"][0]["userName"] = "";
  rt::NotificationCenter::defaultCenter().postNotificationName("TheChainNotification",
                                                               std::make_shared<FakeNotice>(rename));
  // Nothing is pumped before this check: the line must already be stored when the post call
  // returns.
  ASSERT_EQ(store_->inserted.size(), 1u);
  EXPECT_EQ(store_->inserted[0]->contextType, -1);
  EXPECT_EQ(std::static_pointer_cast<SVTextChatMessaegModel>(store_->inserted[0])->content, "讨论组名字修改为\"G\"");
  auto heard = renames.heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].name, "changeDiscussName");
  EXPECT_EQ(heard[1].name, "Modify_GroupNmae");

  // The user's own act and an unlisted group type make nothing.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      "TheChainNotification", std::make_shared<FakeNotice>(leaveNotice("42")));
  auto unlisted = leaveNotice("7");
  // Code 106 makes lines for types 1, 2 and 4, so type 5 is dropped and the count stays at the one
  // line from the rename.
  unlisted["msgDesc"]["qunType"] = 5;
  rt::NotificationCenter::defaultCenter().postNotificationName("TheChainNotification",
                                                               std::make_shared<FakeNotice>(unlisted));
  EXPECT_EQ(store_->inserted.size(), 1u);
}

TEST_F(RootOperationTest, TheUnreadTotalOfTheStoreReachesTheTabAndTheBadge) {
  store_->total = 63;
  // The static call asks the store directly; the two ways below must deliver the same number.
  EXPECT_EQ(SVTcpRootOperation::unreadTotal(), 63);

  Postings files({"FILE_MESSAGE"});
  // The posting comes through the main run loop, hence the pump. Its user info is the bare number
  // 63, not a dictionary.
  root_->setUnReadCount();
  ASSERT_TRUE(files.pumpUntil("FILE_MESSAGE"));
  EXPECT_EQ(files.heard()[0].userInfo, 63);

  // start() registers the observer of the background event; posting that event then sets the badge
  // before the call returns.
  root_->start();
  rt::NotificationCenter::defaultCenter().postNotificationName(SVTcpRootOperation::kDidEnterBackgroundNotification);
  EXPECT_EQ(root_->applicationIconBadgeNumber(), 63);
}

TEST_F(RootOperationTest, SendResultsWriteOnlyTheIdStatusAndTime) {
  Postings posts({"moveBroadNotifier", "changeSendSuccessedStatus", "changeSendfailStatus"});
  auto media = SVMediaChatMessageModel::create(2);
  media->setToUserID(8001);
  // With counterpart 8001 this matches the one row the fake store has, so the success posting
  // carries that row.
  media->uniqueID = 11;
  media->setMessageID("m-77");
  // The fraction is cut off: 1700000123.9 must reach the store as 1700000123.
  media->setCreateTime(1700000123.9);
  media->mediaName = "voice.mp3";
  media->mediaURL = "h:1|k";

  root_->sendChatMessageSuccessed(media);
  ASSERT_TRUE(posts.pumpUntil("changeSendSuccessedStatus"));
  auto heard = posts.heard();
  ASSERT_EQ(heard.size(), 2u);
  // The broadcast bar is told first and the chat second. Only the second posting carries the
  // stored row.
  EXPECT_EQ(heard[0].name, "moveBroadNotifier");
  EXPECT_EQ(heard[0].userInfo, (rt::Json{{"hasSuccess", "1"}}));
  EXPECT_EQ(heard[1].object, store_->saved);
  {
    std::lock_guard lock(store_->mutex);
    ASSERT_EQ(store_->results.size(), 1u);
    const auto& r = store_->results[0];
    EXPECT_EQ(r.counterpart, 8001);
    // 0 is the kind of a one-to-one chat result here: the message names a user and no group.
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.autoID, 11);
    EXPECT_EQ(r.messageID, "m-77");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.createTime, std::optional<int64_t>(1700000123));
  }

  // A failure (not a time-out) posts no "moveBroadNotifier" and keeps the time.
  root_->sendChatMessageFailed(media, 3);
  ASSERT_TRUE(posts.pumpUntil("changeSendfailStatus"));
  EXPECT_EQ(posts.count("moveBroadNotifier"), 1u);
  {
    std::lock_guard lock(store_->mutex);
    ASSERT_EQ(store_->results.size(), 2u);
    EXPECT_EQ(store_->results[1].status, 2);
    // No time is passed on for a failure, so the store can tell "leave it as it is" from a new
    // value.
    EXPECT_EQ(store_->results[1].createTime, std::nullopt);
  }

  // A time-out of a message whose row is gone still posts, without a row.
  auto lost = SVTextChatMessaegModel::create();
  // No row matches 9999 in the fake store, so recordSendResult returns null and the posting must
  // cope with that.
  lost->setToUserID(9999);
  root_->sendChatMessageTimeOut(lost);
  ASSERT_TRUE(posts.pumpUntil("changeSendfailStatus", 2));
  heard = posts.heard();
  // Positions 0 and 1 belong to the success and 2 to the failure, so the time-out's two postings
  // are 3 and 4.
  EXPECT_EQ(heard[3].name, "moveBroadNotifier");
  EXPECT_EQ(heard[3].userInfo, (rt::Json{{"hasSuccess", "0"}}));
  EXPECT_EQ(heard[4].object, nullptr);
}

TEST_F(RootOperationTest, ABroadcastSendOnlyMovesTheBroadcastBar) {
  Postings posts({"moveBroadNotifier", "changeSendSuccessedStatus"});
  auto broadcast = SVArticlesChatMessageModel::create(13);
  broadcast->setToUserID(8001);
  root_->sendChatMessageSuccessed(broadcast);
  // Runs everything waiting on the main queue, so the missing posting is really absent and not
  // just late.
  rt::RunLoop::main().drain();
  EXPECT_EQ(posts.count("moveBroadNotifier"), 1u);
  EXPECT_EQ(posts.count("changeSendSuccessedStatus"), 0u);
  std::lock_guard lock(store_->mutex);
  // The store must not even be asked: a broadcast writes no send result.
  EXPECT_TRUE(store_->results.empty());
}

TEST_F(RootOperationTest, NoticesAndPublicAccountAnswersReachTheirStores) {
  // Two types with the same path in: 1002 must not reach the friend zone, 1003 must.
  root_->requestNotification("[1]", "x", 1002);
  root_->requestNotification("[2]", "y", 1003);
  EXPECT_EQ(zone_->texts, std::vector<std::string>{"[2]"});

  // This model has no message id and is stored all the same, unlike one that arrives through
  // receiveChatMessage.
  root_->httpMessage(SVTextChatMessaegModel::create());
  EXPECT_EQ(store_->inserted.size(), 1u);
}

TEST_F(RootOperationTest, AServerListWithoutAStorageAddressChangesNothing) {
  auto center = SVChatMessageCenter::sharedInstance();
  center->setHostName("before");
  center->setHostPort(1);
  // Either condition alone must block the update. The first answer has result 0 but an empty
  // storage address; the second has all its addresses but result 5. The centre has to keep
  // "before" and port 1 after both.
  root_->serverListResponseResult(0, "im:1", "", "http:3");
  root_->serverListResponseResult(5, "im:1", "store:2", "http:3");
  EXPECT_EQ(center->hostName(), "before");
  EXPECT_EQ(center->hostPort(), 1u);
}

// Acknowledgements go to the stand-in's message store.
class RootAcknowledgeTest : public ChatCenterFixture {
 protected:
  // The base class goes first because it brings up the backend whose message store is wrapped
  // below.
  void SetUp() override {
    ChatCenterFixture::SetUp();
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    SVTcpRootOperation::setChatStore(store_);
    SVTcpRootOperation::setFriendZone(zone_);
    root_ = SVTcpRootOperation::sharedRootOperation();
    // Every status change the store receives, as "<command> <tag> <ids>" (the
    // log is shared: the store's thread may outlive the fixture's members).
    auto& store = backend_->messageStoreServer();
    for (auto command : {wire::CommandId::ChangeMessageStatus, wire::CommandId::ChangeGroupMessageStatus}) {
      // The existing handler is fetched while the lambda is built, before on() replaces it. The
      // wrapper only logs and passes the request on, so the store still marks messages as read and
      // the log sits on top of its normal behaviour.
      store.on(command, [log = changes_, command, handle = store.handler(command)](backend::ImRequest& r) {
        if (auto req = r.decode<wire::changeMessageStatusReq>(); req.ok()) {
          std::string ids;
          // Several ids in one request are joined by commas, so acknowledging "a" and "b" together
          // gives one entry ending in "a,b".
          for (const auto& id : req->strmessageid()) ids += (ids.empty() ? "" : ",") + id;
          log->add(std::to_string(wire::value(command)) + " " + std::to_string(req->ddwid64()) + " " + ids);
        }
        handle(r);
      });
    }
  }
  void TearDown() override {
    SVTcpRootOperation::setChatStore(nullptr);
    SVTcpRootOperation::setFriendZone(nullptr);
    ChatCenterFixture::TearDown();
  }
  size_t acks(wire::CommandId command) const { return backend_->messageStoreServer().receivedCount(command); }
  // Returns as soon as both minimums are reached, counting since the server started. It cannot
  // notice an acknowledgement too many; tests that care compare acks() or the log afterwards.
  bool waitForAcks(size_t personal, size_t group) {
    return backend_->messageStoreServer().waitUntil([&](const std::vector<backend::ImReceivedFrame>& frames) {
      size_t p = 0, g = 0;
      for (const auto& f : frames) {
        p += f.command == wire::value(wire::CommandId::ChangeMessageStatus);
        g += f.command == wire::value(wire::CommandId::ChangeGroupMessageStatus);
      }
      return p >= personal && g >= group;
    });
  }

  std::shared_ptr<FakeChatStore> store_ = std::make_shared<FakeChatStore>();
  std::shared_ptr<FakeFriendZone> zone_ = std::make_shared<FakeFriendZone>();
  std::shared_ptr<SVTcpRootOperation> root_;
  std::shared_ptr<EventLog> changes_ = std::make_shared<EventLog>();
};

TEST_F(RootAcknowledgeTest, StoresEveryPushAndAcknowledgesAllButSystemLines) {
  auto line = SVTextChatMessaegModel::create();
  // This value marks a system line made on the device. It is stored like other messages, but its
  // id means nothing to the server.
  line->contextType = -1;
  line->setMessageID("s-1");
  root_->receiveChatMessage(line, 1);

  auto group = text(0, 0);
  // A group id on the model is what selects the group command for the acknowledgement.
  group->groupID = 70000001;
  group->setMessageID("g-1");
  root_->receiveChatMessage(group, 2002);
  ASSERT_TRUE(waitForAcks(0, 1));

  auto personal = text(0, kUserID);
  personal->setMessageID("p-1");
  root_->receiveChatMessage(personal, 2002);
  ASSERT_TRUE(waitForAcks(1, 1));

  // The notice's id is acknowledged under the personal command, which makes two together with p-1.
  // Its text goes to the friend zone and not to the chat store.
  root_->receiveChatNotificationMessage("[{}]", 1003, std::string("f-1"));
  ASSERT_TRUE(waitForAcks(2, 1));
  EXPECT_EQ(zone_->texts, std::vector<std::string>{"[{}]"});
  // The system line, the group message and the personal one; the notice is not among them.
  EXPECT_EQ(store_->inserted.size(), 3u);
  // The system line, queued first, sent nothing.
  EXPECT_EQ(acks(wire::CommandId::ChangeGroupMessageStatus), 1u);
  EXPECT_EQ(acks(wire::CommandId::ChangeMessageStatus), 2u);
}

// Each notice is acknowledged once, by its own id: a relation notice when its
// observers have it (not when its text arrives without an id), under the group
// command when it belongs to a group; nothing names no id.
TEST_F(RootAcknowledgeTest, NoticesAreAcknowledgedOnceByTheirOwnIds) {
  // The id inside the text is not used: without an id passed alongside, n-1 is not acknowledged.
  root_->receiveChatNotificationMessage(R"({"msgId":"n-1"})", 2002, std::nullopt);
  root_->receiveNoticeTakenIn(1002, "r-1", 0);
  // The group id passed here does not change the outcome expected below: r-2 is logged under 5002
  // with tag 0, the same command as the personal p-1.
  root_->receiveNoticeTakenIn(1002, "r-2", 70000001);
  root_->receiveNoticeTakenIn(1006, "l-1", 0);
  root_->receiveNoticeTakenIn(1006, "", 0);
  // An empty id suppresses the acknowledgement but not the delivery: "[]" still reaches the friend
  // zone.
  root_->receiveChatNotificationMessage("[]", 1003, std::string());
  root_->receiveChatNotificationMessage("[{}]", 1003, std::string("f-1"));
  // Sent last as a marker. Once p-1 is in the log the earlier acknowledgements are there too, so
  // the full list can be compared for order, gaps and repeats.
  auto last = text(0, kUserID);
  last->setMessageID("p-1");
  root_->receiveChatMessage(last, 2002);
  ASSERT_TRUE(changes_->waitFor("5002 0 p-1"));
  EXPECT_EQ(changes_->events(),
            (std::vector<std::string>{"5002 0 r-1", "5002 0 r-2", "5002 0 l-1", "5002 0 f-1", "5002 0 p-1"}));
  EXPECT_EQ(zone_->texts, (std::vector<std::string>{"[]", "[{}]"}));
}

TEST_F(RootAcknowledgeTest, AMessageWithoutAnIdIsNeitherStoredNorAcknowledged) {
  auto noId = text(0, kUserID);
  root_->receiveChatMessage(noId, 2002);
  // A good message after the bad one: when its acknowledgement arrives, the first has had its
  // turn, and the counts below can show that it left no trace.
  auto kept = text(0, kUserID);
  kept->setMessageID("p-1");
  root_->receiveChatMessage(kept, 2002);
  ASSERT_TRUE(waitForAcks(1, 0));
  rt::RunLoop::main().drain();
  EXPECT_EQ(acks(wire::CommandId::ChangeMessageStatus), 1u);
  std::lock_guard lock(store_->mutex);
  ASSERT_EQ(store_->inserted.size(), 1u);
  EXPECT_EQ(store_->inserted.front()->messageID(), "p-1");
}

TEST_F(RootAcknowledgeTest, APushTheStoreCannotKeepIsNotAcknowledged) {
  store_->keep = false;
  auto refused = text(0, kUserID);
  refused->setMessageID("p-1");
  root_->receiveChatMessage(refused, 2002);
  store_->keep = true;
  auto kept = text(0, kUserID);
  kept->setMessageID("p-2");
  root_->receiveChatMessage(kept, 2002);
  ASSERT_TRUE(waitForAcks(1, 0));
  rt::RunLoop::main().drain();
  EXPECT_EQ(acks(wire::CommandId::ChangeMessageStatus), 1u);
  // Both messages were handed over, as the fake records refused ones too. Only the acknowledgement
  // tells them apart, and there is just one.
  EXPECT_EQ(store_->inserted.size(), 2u);
}

// Offline pages go to the store through the centre and are acknowledged only
// once it reports them kept.
TEST_F(RootAcknowledgeTest, AnOfflinePageIsAcknowledgedOnlyOnceTheStoreKeepsIt) {
  auto& directory = backend_->directory();
  // Three unread messages from user 99 wait on the server, encoded as a sender would have done it.
  // They come back as a single page.
  for (int i = 0; i < 3; ++i) {
    backend::ImStoredMessage stored;
    stored.senderUserId = 99;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *ChatMessageCoder::encode(*text(100 + i, kUserID, "offline"));
    directory.saveMessage(stored);
  }
  // No entry host answers: start() only links the centre.
  SVKPManager::sharedInstance()->setServerListHost("127.0.0.1", 1);
  root_->start();
  store_->keep = false;
  center_->requestQueryMessage();
  // The page has been reported although the store refused it, so waiting for this event does not
  // presuppose an acknowledgement.
  ASSERT_TRUE(pumpUntil("page:5005:3:3"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(acks(wire::CommandId::ChangeMessageStatus), 0u);
  // The server must still hold all three as unread, or the second query would have nothing to
  // bring back.
  for (const auto& m : directory.messages()) EXPECT_FALSE(m.read);

  // Asked again, the same page comes back; kept now, it is acknowledged and
  // the query runs to its end.
  store_->keep = true;
  center_->requestQueryMessage();
  ASSERT_TRUE(pumpUntil("page:5007:0:0"));
  for (const auto& m : directory.messages()) EXPECT_TRUE(m.read);
  std::lock_guard lock(store_->mutex);
  // The page of three appears twice, first refused and then kept. The empty personal and group
  // pages that follow belong to the second query alone, because the refusal stopped the first one.
  EXPECT_EQ(store_->batches, (std::vector<std::string>{"person:3:3", "person:3:3", "person:0:0", "class:0:0"}));
}

// Ids from the server that are not safe to keep (not UTF-8, cut, with a
// control character, too long): the message is kept under a stand-in made
// from the id's bytes, and the server is answered with the id it sent, so it
// stops offering the message. Offline pages and pushes alike.
TEST_F(RootAcknowledgeTest, UnsafeServerIdsAreKeptUnderAStandInAndAcknowledgedAsSent) {
  // In order: bytes that cannot occur in UTF-8, a three-byte character cut after two, a control
  // character, the two-byte control character U+0085, the delete character, and 129 letters.
  const std::string unsafe[] = {
      "m-\xff\xfe", "m-\xe4\xb8", std::string("m-\x01-x"), "m-\xc2\x85", "m-\x7f", std::string(129, 'm'),
  };
  // The counterpart: well-formed multi-byte text must pass through unchanged, so a check that
  // accepts ASCII alone would fail here.
  const std::string safe = "m-\xe5\xae\x89-1";  // "m-安-1"
  auto& directory = backend_->directory();
  for (const auto& id : {safe, unsafe[0], unsafe[1], unsafe[2], unsafe[3], unsafe[4], unsafe[5]}) {
    backend::ImStoredMessage stored;
    stored.messageID = id;
    stored.senderUserId = 99;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *ChatMessageCoder::encode(*text(1, kUserID, "offline"));
    directory.saveMessage(stored);
  }
  SVKPManager::sharedInstance()->setServerListHost("127.0.0.1", 1);
  root_->start();
  center_->requestQueryMessage();
  ASSERT_TRUE(pumpUntil("page:5007:0:0"));
  for (const auto& m : directory.messages()) EXPECT_TRUE(m.read) << "acknowledged by the id it came with";

  // A push of each.
  for (const auto& id : unsafe) {
    SVTranspondMessage push;
    push.messageType = 1001;
    push.acceptors = {kUserID};
    push.fromUserID = 99;
    push.messageContent = *ChatMessageCoder::encode(*text(2, kUserID, "pushed"));
    push.messageID = id;
    // The push goes through the coder as a real one does, since the model that comes out must hold
    // two ids: the one to store and the one to answer with.
    auto model = ChatMessageCoder::fromPushMessage(push);
    ASSERT_TRUE(model.ok());
    root_->receiveChatMessage(*model, 2002);
    // The log has to show the raw bytes that were sent, not the replacement the message is stored
    // under.
    ASSERT_TRUE(changes_->waitFor("5002 0 " + id));
  }

  std::lock_guard lock(store_->mutex);
  std::vector<std::string> kept;
  for (const auto& model : store_->paged) kept.push_back(model->messageID());
  for (const auto& model : store_->inserted) kept.push_back(model->messageID());
  // Seven messages from the offline query (the good id and six bad ones) plus six pushes. The
  // paged ones are listed first, so the good id is at the front.
  ASSERT_EQ(kept.size(), 13u);
  EXPECT_EQ(kept.front(), safe);
  for (size_t i = 0; i < std::size(unsafe); ++i) {
    // The replacement depends on nothing but the id's bytes, so the same message arriving offline
    // and by push gets the same key, hence a count of 2. A random one would store it twice under
    // different ids.
    const std::string standIn = "unsafe-" + rt::md5Hex(unsafe[i]);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), standIn), 2) << "offline and pushed under one stand-in: " << i;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), unsafe[i]), 0) << i;
  }
}

// The whole road over loopback: start() asks the stand-in for the server
// list, fetches the offline messages and connects the stream; the stand-in
// then pushes a relation notice and a location push. Each is acknowledged by
// its own id, once, so the store no longer offers it; an offline query finds
// nothing, and the observers hear each notice once.
class RootPushedNoticeTest : public RootAcknowledgeTest {
 protected:
  void SetUp() override {
    RootAcknowledgeTest::SetUp();
    rt::Clock::shared().setManual(true);  // no keep-alive or reconnect meanwhile
    // Fixes the reachability so that the result does not depend on the network of the machine
    // running the test.
    net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWiFi);
    auto manager = SVKPManager::sharedInstance();
    // The manager asks this address for its server list when start() runs, so both ports must be
    // set before that.
    manager->setServerListHost("127.0.0.1", backend_->config().serverListPort);
    manager->setFileServiceEntryPort(backend_->config().fileEntryPort);
  }
  void TearDown() override {
    // The manager is shared and outlives the fixture: its stream has to go down before the base
    // class takes the backend away.
    SVKPManager::sharedInstance()->disconnect();
    net::Reachability::setStatusOverride(std::nullopt);
    RootAcknowledgeTest::TearDown();
  }
  // This name hides the version that takes an event text, so tests of this class pass a condition
  // and count page events in recorder_ themselves.
  static bool pumpUntil(const std::function<bool()>& condition) {
    return rt::RunLoop::main().runUntil(condition, std::chrono::seconds(5));
  }
  // Also false for an id the directory does not hold, so a wrong id fails the test instead of
  // passing.
  bool read(const std::string& id) const {
    for (const auto& m : backend_->directory().messages())
      if (m.messageID == id) return m.read;
    return false;
  }
};

// A server list that does not come, whatever stands in its place (an
// unreadable, empty, other-command or other-cipher answer to its session
// check or to the request, or a close), is asked for again after a back-off,
// and the stream comes online once it does.
TEST_F(RootPushedNoticeTest, AnyBadServerListAnswerIsAskedForAgainUntilTheStreamIsOnline) {
  using backend::ReplySpoil;
  using wire::CommandId;
  // Two replies, the session check's and the list's, each spoiled in the same five ways.
  const std::tuple<const char*, CommandId, ReplySpoil> cases[] = {
      {"session check unreadable", CommandId::SessionCheckAck, ReplySpoil::kGarbage},
      {"session check empty", CommandId::SessionCheckAck, ReplySpoil::kEmptyPayload},
      {"session check other command", CommandId::SessionCheckAck, ReplySpoil::kWrongCommand},
      {"session check other cipher", CommandId::SessionCheckAck, ReplySpoil::kWrongCipher},
      {"session check closed", CommandId::SessionCheckAck, ReplySpoil::kClosed},
      {"list unreadable", CommandId::ServerListAck, ReplySpoil::kGarbage},
      {"list empty", CommandId::ServerListAck, ReplySpoil::kEmptyPayload},
      {"list other command", CommandId::ServerListAck, ReplySpoil::kWrongCommand},
      {"list other cipher", CommandId::ServerListAck, ReplySpoil::kWrongCipher},
      {"list closed", CommandId::ServerListAck, ReplySpoil::kClosed},
  };
  auto manager = SVKPManager::sharedInstance();
  auto ready = [&] { return manager->coreStream()->state() == SVSocket::kStateReady; };
  for (const auto& [name, reply, spoil] : cases) {
    auto& entry = backend_->serverListServer();
    // The values are captured with initialisers because structured bindings cannot be captured by
    // name before C++20.
    entry.setFaults(imFaults([reply = reply, spoil = spoil](auto& f) {
      f.spoil = spoil;
      f.spoilReplyCommand = wire::value(reply);
    }));
    // The server's count runs on across the cases, so each case measures from its own starting
    // value.
    const size_t asked = entry.receivedCount(CommandId::ServerList);
    root_->start();
    // Seconds on the manual clock until the stream is up: the second request
    // goes 2 s after the first fails.
    bool online = false;
    // The back-off runs on the manual clock and would not pass by itself. Each round gives real
    // work 100 ms and then moves the clock by one second, up to 30 in all.
    for (int second = 0; second < 30 && !online; ++second) {
      online = rt::RunLoop::main().runUntil(ready, std::chrono::milliseconds(100));
      if (!online) rt::Clock::shared().advance(std::chrono::seconds(1));
    }
    ASSERT_TRUE(online) << name;
    // When the session check is spoiled, the first try ends before a list request is sent, so one
    // is added for it. Starting from 4, a spoiled list needs 6 requests received; a spoiled
    // session check needs 5, and 5 + 1 = 6.
    EXPECT_GE(entry.receivedCount(CommandId::ServerList) + (reply == CommandId::SessionCheckAck ? 1 : 0), asked + 2)
        << name;
    manager->disconnect();
    // The next case must start from a stream that is down, or its ready check would succeed at
    // once on the old connection.
    ASSERT_TRUE(pumpUntil([&] { return manager->coreStream()->isDisconnected(); })) << name;
  }
}

// Messages sent while the stream was down wait on the message store; each
// time the stream is back (after a cut, or after a session check that
// answered badly) the client fetches them, with no activation in between.
TEST_F(RootPushedNoticeTest, EveryReconnectFetchesWhatWaitedMeanwhile) {
  using backend::ReplySpoil;
  auto manager = SVKPManager::sharedInstance();
  auto stream = manager->coreStream();
  root_->start();
  // Both must be over before the first cut. If the query from the start were still running, it
  // could fetch the first waiting message and hide a missing fetch after the reconnect.
  ASSERT_TRUE(pumpUntil([&] {
    return recorder_->log.count("page:5007:0:0") == 1 && stream->state() == SVSocket::kStateReady;
  }));
  struct Case {
    const char* what;
    ReplySpoil spoil;  // of the first session check after the cut
  };
  const Case cases[] = {
      {"a cut", ReplySpoil::kNone},
      {"a cut, then an unreadable session check", ReplySpoil::kGarbage},
      {"a cut, then a session check closed", ReplySpoil::kClosed},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    // Set before the cut, so that the fault meets the reconnect's session check and not a later
    // one.
    backend_->imServer().setFaults(imFaults([&](auto& f) {
      f.spoil = c.spoil;
      f.spoilReplyCommand = wire::value(wire::CommandId::SessionCheckAck);
    }));
    backend_->imServer().closeAll();
    // Without this wait the loop below could see the old ready state and take it for the
    // reconnect.
    ASSERT_TRUE(pumpUntil([&] { return stream->isDisconnected(); }));
    backend::ImStoredMessage waiting;
    waiting.senderUserId = 99;
    waiting.acceptors = {kUserID};
    waiting.messageType = wire::value(wire::MessageType::Chat);
    waiting.content = *ChatMessageCoder::encode(*text(0, kUserID, "sent while the link was down"));
    // The id is given by the directory on saving; the checks on reading and storing below go by
    // it.
    const std::string id = backend_->directory().saveMessage(waiting);
    // The reconnect module's attempts come 2 s after the end, then every 20 s.
    bool online = false;
    // Thirty steps of 2 s cover 60 s of clock time. That is enough for the attempt at 2 s and,
    // should its session check fail, for the next one 20 s later.
    for (int step = 0; step < 30 && !online; ++step) {
      rt::Clock::shared().advance(std::chrono::seconds(2));
      online = rt::RunLoop::main().runUntil([&] { return stream->state() == SVSocket::kStateReady; },
                                            std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(online);
    ASSERT_TRUE(pumpUntil([&] { return read(id); })) << "fetched and acknowledged";
    std::lock_guard lock(store_->mutex);
    ASSERT_FALSE(store_->paged.empty());
    EXPECT_EQ(store_->paged.back()->serverMessageID(), id);
    // One message per round, so the size equals the round number: 1, 2, 3. A message fetched twice
    // would push it above that.
    EXPECT_EQ(store_->paged.size(), static_cast<size_t>(round));
  }
}

// The offline query at start, given up after its connections to the message
// store all ended, is asked again after the reconnect period once the store
// answers: what waited is not left there until the next cut of the stream.
TEST_F(RootPushedNoticeTest, AnOfflineQueryGivenUpIsAskedAgain) {
  auto& messageStore = backend_->messageStoreServer();
  // The server cuts the connection whenever the query's command arrives, so every try fails until
  // the faults are cleared.
  messageStore.setFaults(imFaults([](auto& f) { f.cutAtCommand = wire::value(wire::CommandId::GetMessage); }));
  backend::ImStoredMessage waiting;
  waiting.senderUserId = 99;
  waiting.acceptors = {kUserID};
  waiting.messageType = wire::value(wire::MessageType::Chat);
  waiting.content = *ChatMessageCoder::encode(*text(0, kUserID, "sent before the sign-in"));
  const std::string id = backend_->directory().saveMessage(waiting);
  // Called on the main queue, as registered below. The test pumps that queue on its own thread, so
  // the list needs no lock.
  struct Dropped : MessageModuleDelegate {
    void requestsDropped(const std::vector<int32_t>& commands) override { heard.push_back(commands); }
    std::vector<std::vector<int32_t>> heard;
  };
  auto dropped = std::make_shared<Dropped>();
  // The module is handed a weak pointer, so the local dropped has to stay in scope for as long as
  // reports are expected.
  center_->chatMessageModule()->addDelegate(std::weak_ptr<MessageModuleDelegate>(dropped), rt::mainQueue());
  auto stream = SVKPManager::sharedInstance()->coreStream();
  root_->start();
  ASSERT_TRUE(pumpUntil([&] { return !dropped->heard.empty() && stream->state() == SVSocket::kStateReady; }));
  // One report naming one command: the tries are reported together when given up, not one by one.
  EXPECT_EQ(dropped->heard, (std::vector<std::vector<int32_t>>{{wire::value(wire::CommandId::GetMessage)}}));
  EXPECT_EQ(messageStore.receivedCount(wire::CommandId::GetMessage), SVMessageModule::kMaxAttempts);
  messageStore.setFaults({});
  // Stops one second short of the delay, to show that the retry waits for the whole period.
  rt::Clock::shared().advance(SVChatMessageCenter::kLostQueryRetryDelay - std::chrono::seconds(1));
  // The condition is never true, so this simply runs the loop for 300 ms of real time and gives a
  // premature retry the chance to show itself.
  rt::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(messageStore.receivedCount(wire::CommandId::GetMessage), SVMessageModule::kMaxAttempts);
  EXPECT_FALSE(read(id));
  // This second completes the delay exactly, and no reconnect or new start is involved: the timer
  // alone must bring the query back.
  rt::Clock::shared().advance(std::chrono::seconds(1));
  ASSERT_TRUE(pumpUntil([&] { return read(id); })) << "fetched and acknowledged";
  std::lock_guard lock(store_->mutex);
  ASSERT_FALSE(store_->paged.empty());
  EXPECT_EQ(store_->paged.back()->serverMessageID(), id);
}

TEST_F(RootPushedNoticeTest, PushedRelationAndLocationNoticesAreAcknowledgedByTheirIds) {
  // Created before start(), so a notice delivered during the sign-in would be heard as well and
  // break the count of two at the end.
  Postings notices({SVNotificationModule::kUserNotification, SVNotificationModule::kLocationNotification});
  root_->start();
  // Signed in on the IM server, and the offline query at start over.
  ASSERT_TRUE(pumpUntil([&] {
    return recorder_->log.count("page:5007:0:0") == 1 &&
           SVKPManager::sharedInstance()->coreStream()->state() == SVSocket::kStateReady;
  }));

  // The msgId in this text is not the id the push travels under. The acknowledgement has to name
  // the push's id, which the server returns below.
  const std::string relation = R"({"msgType":"105","msgId":"n-1"})";
  const std::string location = R"({"actionType":1,"userId":"7"})";
  const auto relationPush = backend::pushServerNotice(*backend_, kUserID, wire::MessageType::RelationNotice, relation);
  const auto locationPush = backend::pushServerNotice(*backend_, kUserID, wire::MessageType::LocationNotice, location);
  // The push has to reach one connection, the signed-in stream, or the waits that follow would
  // have nothing to wait for.
  ASSERT_EQ(relationPush.reached, 1u);
  ASSERT_EQ(locationPush.reached, 1u);
  // A chat message pushed after them: its acknowledgement comes after theirs.
  backend::ImStoredMessage chat;
  chat.senderUserId = 99;
  chat.acceptors = {kUserID};
  chat.messageType = wire::value(wire::MessageType::Chat);
  chat.content = *ChatMessageCoder::encode(*text(0, kUserID, "after the notices"));
  // Saved before it is pushed, so that the push carries the id under which the directory will look
  // for the acknowledgement.
  chat.messageID = backend_->directory().saveMessage(chat);
  const wire::pushMessageReq chatPush = backend::pushOf(chat);
  ASSERT_EQ(backend_->imServer().push(kUserID, wire::value(wire::CommandId::ServerPush), &chatPush), 1u);
  const std::string chatAck = "5002 0 " + chat.messageID;
  ASSERT_TRUE(pumpUntil([&] { return changes_->count(chatAck) == 1; }));

  EXPECT_TRUE(read(relationPush.messageID)) << "the relation notice";
  EXPECT_TRUE(read(locationPush.messageID)) << "the location push";
  // A later offline query finds nothing waiting and acknowledges nothing.
  center_->requestQueryMessage();
  // The first such page came from the query at start, so the second one marks the end of this
  // query.
  ASSERT_TRUE(pumpUntil([&] { return recorder_->log.count("page:5007:0:0") == 2; }));
  // Comparing the whole log proves three things at once: each push was acknowledged once, in the
  // order sent, and the second query added nothing.
  EXPECT_EQ(changes_->events(), (std::vector<std::string>{"5002 0 " + relationPush.messageID,
                                                         "5002 0 " + locationPush.messageID, chatAck}));
  const auto heard = notices.heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].name, SVNotificationModule::kUserNotification);
  // The observers must get the text exactly as the server sent it.
  EXPECT_EQ(heard[0].object->description(), relation);
  EXPECT_EQ(heard[1].name, SVNotificationModule::kLocationNotification);
  EXPECT_EQ(heard[1].object->description(), location);
}

}  // namespace
