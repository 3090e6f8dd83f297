#include "im/module/message/SVMessageModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "im/core/tcp/SVCoreChannel.h"
#include "im/message/ChatMessageCoder.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/WireValues.h"
#include "tests/im/module/message/MessageModuleTestSupport.h"
#include "tools/backend/im/MessageDelivery.h"

namespace {

using wire::CommandId;

// The requests a store handler saw, decoded.
template <typename Request>
struct Seen {
  std::mutex mutex;  // guards requests
  std::vector<Request> requests;
  void add(const Request& r) {
    std::lock_guard lock(mutex);
    requests.push_back(r);
  }
  std::vector<Request> all() {
    std::lock_guard lock(mutex);
    return requests;
  }
};

class SVMessageModuleTest : public MessageModuleFixture {
 protected:
  // The commands of the message store's frames past the session check, in arrival order.
  std::vector<uint32_t> storeCommands() const {
    std::vector<uint32_t> commands;
    for (const auto& frame : backend_->messageStoreServer().received()) {
      if (frame.command >= 5000) commands.push_back(frame.command);
    }
    return commands;
  }
  std::string contentOf(const backend::ImStoredMessage& stored) const {
    auto model = ChatMessageCoder::decode(stored.content);
    auto text = model.ok() ? std::dynamic_pointer_cast<SVTextChatMessaegModel>(*model) : nullptr;
    return text ? text->content : "<undecodable>";
  }
  // Answers every personal query with `ack`.
  void answerQueriesWith(const wire::getMessageAck& ack) {
    backend_->messageStoreServer().on(CommandId::GetMessage,
                                      [ack](backend::ImRequest& r) { r.reply(CommandId::GetMessageAck, ack); });
  }
};

// The mended fault: a second request made before the channel is ready used to
// take the one pending slot from the first, which was silently lost.
TEST_F(SVMessageModuleTest, RequestsMadeBeforeTheChannelIsReadyAllLeaveInOrderOnce) {
  module_->SendChatMessage(text(1, 99, "first"));
  module_->SendChatMessage(text(2, 99, "second"));
  module_->requestQueryMessage(100200, 2, 0, 10, 0, wire::value(CommandId::GetMessage));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:1:msg-1"));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:2:msg-2"));
  ASSERT_TRUE(recorder_->log.waitForPrefix("page:5005:"));

  const auto stored = backend_->directory().messages();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(contentOf(stored[0]), "first");
  EXPECT_EQ(contentOf(stored[1]), "second");
  EXPECT_EQ(storeCommands(), (std::vector<uint32_t>{5000, 5000, 5004}));
  EXPECT_EQ(backend_->messageStoreServer().acceptedCount(), 1u);
  EXPECT_EQ(recorder_->log.countPrefix("save:"), 2u);
}

TEST_F(SVMessageModuleTest, SaveRequestsCarryTheEnvelopeAsTheStoreExpectsIt) {
  rt::UserDefaults::standard().setObject("SV#SVUSERINFO", rt::Json{{"username", "小明"}});
  auto seen = std::make_shared<Seen<wire::saveMessageReq>>();
  backend_->messageStoreServer().on(CommandId::SaveMessage, [seen](backend::ImRequest& r) {
    auto req = r.decode<wire::saveMessageReq>();
    ASSERT_TRUE(req.ok());
    seen->add(*req);
    wire::saveMessageAck ack;
    ack.set_dwresult(0);
    ack.set_ddwid64(req->ddwid64());
    r.reply(CommandId::SaveMessageAck, ack);
  });

  const uint64_t wideID = 0x123456789AULL;  // needs more than 32 bits
  auto direct = text(wideID, 99);
  direct->invalidateTime = 604800.9;
  auto group = SVMediaChatMessageModel::create(1);
  group->uniqueID = 5;
  group->description = "mine";
  group->acceptors = {99, 100};
  group->groupID = 70000001;
  group->groupType = 4;
  group->fromUserID = kUserID;
  group->mediaURL = "host:1|k";
  module_->SendChatMessage(direct);
  module_->SendChatMessage(group);
  ASSERT_TRUE(recorder_->log.waitFor("save:0:" + std::to_string(wideID) + ":"));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:5:"));

  const auto requests = seen->all();
  ASSERT_EQ(requests.size(), 2u);
  struct Expect {
    std::vector<uint32_t> acceptors;
    uint32_t groupID, groupType;
    uint64_t tag;
    uint32_t invalid;
    std::string apns;
  };
  const Expect expected[] = {{{99}, 0, 0, wideID, 604800, "小明:\r\nhello"},
                             {{}, 70000001, 4, 5, 604800, "小明:\r\n[图片]"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& req = requests[i];
    EXPECT_EQ(std::vector<uint32_t>(req.dwacceptors().begin(), req.dwacceptors().end()), expected[i].acceptors);
    EXPECT_EQ(req.dwgroupid(), expected[i].groupID);
    EXPECT_EQ(req.cgrouptype(), expected[i].groupType);
    EXPECT_EQ(req.ddwid64(), expected[i].tag);
    EXPECT_EQ(req.dwinvalidtime(), expected[i].invalid);
    EXPECT_EQ(req.strapnsstring(), expected[i].apns);
    EXPECT_EQ(req.cneedsend2myself(), 1u);
    EXPECT_EQ(req.dwfromappid(), i == 0 ? 2001u : 0u);
    EXPECT_FALSE(req.has_strmessageid());
  }
}

TEST_F(SVMessageModuleTest, QueriesAndStatusChangesGoUnderTheirCommands) {
  auto queries = std::make_shared<Seen<wire::getMessageReq>>();
  auto changes = std::make_shared<Seen<std::pair<uint32_t, wire::changeMessageStatusReq>>>();
  auto& store = backend_->messageStoreServer();
  store.on(CommandId::GetGroupMessage, [queries](backend::ImRequest& r) {
    queries->add(*r.decode<wire::getMessageReq>());
    wire::getMessageAck ack;
    ack.set_dwresult(0);
    r.reply(CommandId::GetGroupMessageAck, ack);
  });
  for (auto command : {CommandId::ChangeMessageStatus, CommandId::ChangeGroupMessageStatus}) {
    store.on(command, [changes](backend::ImRequest& r) {
      auto req = r.decode<wire::changeMessageStatusReq>();
      changes->add({r.command(), *req});
      wire::changeMessageStatusAck ack;
      ack.set_dwresult(0);
      ack.set_ddwid64(0x100000000ULL + req->ddwid64());  // only the low 32 bits reach the listeners
      r.reply(r.command() == 5008 ? CommandId::ChangeGroupMessageStatusAck : CommandId::ChangeMessageStatusAck, ack);
    });
  }

  module_->requestQueryMessage(100200, 2, 0, 10, 0, wire::value(CommandId::GetGroupMessage));
  ASSERT_TRUE(recorder_->log.waitFor("page:5007:0:0:"));
  struct Case {
    int32_t answering;
    uint32_t sentAs;
    std::string heard;
  };
  const Case cases[] = {{5007, 5008, "status:0:10086:5009"}, {5005, 5002, "status:0:10086:5003"},
                        {0, 5002, "status:0:10086:5003"}};
  for (const auto& c : cases) {
    module_->requestChangeMessageStatus({"b", "a"}, 2, 10086, c.answering);
    ASSERT_TRUE(recorder_->log.waitForTimes(c.heard, c.answering == 0 ? 2 : 1)) << c.answering;
  }

  const auto query = queries->all().at(0);
  EXPECT_FALSE(query.has_dwuserid());
  EXPECT_FALSE(query.has_ctermtype());
  EXPECT_EQ(query.dwappid(), 2001u);
  EXPECT_EQ(query.dwbeginindex(), 0u);
  EXPECT_EQ(query.dwmaxcount(), 10u);
  EXPECT_EQ(query.cneedreadedmsg(), 0u);
  EXPECT_EQ(query.ddwid64(), 123u);
  const auto sent = changes->all();
  ASSERT_EQ(sent.size(), 3u);
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].first, cases[i].sentAs);
    const auto& req = sent[i].second;
    EXPECT_EQ(std::vector<std::string>(req.strmessageid().begin(), req.strmessageid().end()),
              (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(req.status(), 2u);
    EXPECT_EQ(req.dwappid(), 2001u);
    EXPECT_FALSE(req.has_dwuserid());
  }
}

// Which stored messages become chat models, filed under which conversation;
// every id is listed for the acknowledgement whatever became of the message.
// The store holds what users saved: a forced logout or a relation or location
// notice found there is acted on by nobody (those come as server pushes only).
TEST_F(SVMessageModuleTest, AnOfflinePageKeepsTheMessagesTheClientTakesAndListsEveryId) {
  std::mutex postsMutex;
  std::vector<std::string> systemPosts;  // guarded by postsMutex
  for (const char* name : {"USER_FORCE_LOGOUT", "TCPUserNotification", "TCPLocationNotification"}) {
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [&](const rt::Notification& n) {
      std::lock_guard lock(postsMutex);
      systemPosts.push_back(n.name + " " + (n.object ? n.object->className() + ":" + n.object->description() : ""));
    });
  }
  struct RemoveObserver {
    void* owner;
    ~RemoveObserver() { rt::NotificationCenter::defaultCenter().removeObserver(owner); }
  } removeObserver{this};
  auto textBytes = [&](const std::string& content) { return *ChatMessageCoder::encode(*text(0, 0, content)); };
  struct Row {
    std::string id;
    uint32_t type, kind, group;
    std::string content;
    bool model;
    int32_t groupID, groupType;
  };
  const Row rows[] = {
      {"c1", 1001, 4, 69999999, textBytes("below the class ids"), false, 0, 0},
      {"c2", 1001, 4, 70000000, textBytes("a class"), true, 70000000, 4},
      {"c3", 1008, 4, 12, textBytes("campus notice"), true, 12, 9},
      {"c4", 1005, 5, 12, textBytes("subscription"), true, 0, 0},
      {"c5", 1009, 1, 3, textBytes("broadcast"), true, 3, 8},
      {"c6", 1002, 0, 0, "{}", false, 0, 0},
      {"c7", 1006, 0, 0, "{\"actionType\":1}", false, 0, 0},
      {"c8", 1001, 3, 7, textBytes("unknown kind"), false, 0, 0},
      {"c9", 1001, 0, 0, "not an envelope", false, 0, 0},
      {"c10", 1003, 0, 0, "[{\"id\":1}]", false, 0, 0},
      {"c11", 1001, 0, 0, textBytes("one to one"), true, 0, 0},
      {"c12", 2, 0, 0, "", false, 0, 0},
  };
  wire::getMessageAck ack;
  ack.set_dwresult(0);
  ack.set_dwmessagecount(12);
  for (const auto& row : rows) {
    auto* m = ack.add_messages();
    m->set_strmessageid(row.id);
    m->set_dwmessagetype(row.type);
    m->set_cgrouptype(row.kind);
    m->set_dwgroupid(row.group);
    m->set_bytemsgcontent(row.content);
    m->set_dwsenderuserid(99);
    m->add_dwacceptors(kUserID);
    m->set_createtime(row.id == "c2" ? 0x80000005u : 1000u);
  }
  answerQueriesWith(ack);
  module_->requestQueryMessage(100200, 2, 0, 10, 0, wire::value(CommandId::GetMessage));
  const std::string page = "page:5005:5:12:c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12";
  ASSERT_TRUE(recorder_->log.waitFor(page));

  const auto events = recorder_->log.events();
  const auto notice = std::find(events.begin(), events.end(), "notice:1003:c10:[{\"id\":1}]");
  ASSERT_NE(notice, events.end());
  EXPECT_LT(notice - events.begin(), std::find(events.begin(), events.end(), page) - events.begin());
  const auto models = recorder_->pages().at(0);
  std::vector<const Row*> kept;
  for (const auto& row : rows) {
    if (row.model) kept.push_back(&row);
  }
  ASSERT_EQ(models.size(), kept.size());
  for (size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(kept[i]->id);
    EXPECT_EQ(models[i]->messageID(), kept[i]->id);
    EXPECT_EQ(models[i]->groupID, kept[i]->groupID);
    EXPECT_EQ(models[i]->groupType, kept[i]->groupType);
    EXPECT_EQ(models[i]->messageType, static_cast<int32_t>(kept[i]->type));
    EXPECT_EQ(models[i]->fromUserID, 99);
    EXPECT_EQ(models[i]->acceptors, std::vector<uint32_t>{kUserID});
  }
  EXPECT_EQ(models[0]->createTime(), -2147483643.0);  // 2^31 + 5 read as signed
  // A stored location message is handed on as its push would be, once; no
  // other stored message posts anything.
  std::lock_guard lock(postsMutex);
  EXPECT_EQ(systemPosts, std::vector<std::string>{"TCPLocationNotification NSData:{\"actionType\":1}"});
}

// A batch acknowledgement names its page by the page's first and last ids.
// One sent again on a new connection (its answer was lost) reaches the store
// after the next page has been served; it must mark the page it names, not
// the one served last, which the client may never have read.
TEST_F(SVMessageModuleTest, ABatchAcknowledgementMarksThePageItNamesNotTheOneServedLast) {
  for (int i = 0; i < 13; ++i) {
    backend::ImStoredMessage stored;
    stored.senderUserId = 90;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *ChatMessageCoder::encode(*text(0, kUserID, "offline " + std::to_string(i)));
    backend_->directory().saveMessage(stored);
  }
  auto idsFrom = [](int first, int last) {
    std::string joined;
    for (int i = first; i <= last; ++i) joined += (joined.empty() ? "msg-" : ",msg-") + std::to_string(i);
    return joined;
  };
  auto query = [&] { module_->requestQueryMessage(kUserID, 2, 0, 10, 0, wire::value(CommandId::GetMessage)); };
  int acknowledged = 0;
  auto acknowledge = [&](const std::vector<std::string>& ids) {
    module_->requestChangeMessageStatus(ids, 2, 10086, wire::value(CommandId::GetMessageAck));
    return recorder_->log.waitForTimes("status:0:10086:5003", ++acknowledged);
  };
  auto unread = [&] {
    std::vector<std::string> ids;
    for (const auto& m : backend_->directory().messages())
      if (!m.read) ids.push_back(m.messageID);
    return ids;
  };
  const std::string secondPage = "page:5005:3:3:" + idsFrom(11, 13);

  query();
  ASSERT_TRUE(recorder_->log.waitFor("page:5005:10:13:" + idsFrom(1, 10)));
  ASSERT_TRUE(acknowledge({"msg-1", "msg-10"}));
  query();
  ASSERT_TRUE(recorder_->log.waitFor(secondPage));
  ASSERT_TRUE(acknowledge({"msg-1", "msg-10"}));  // the first page's, sent again
  EXPECT_EQ(unread(), (std::vector<std::string>{"msg-11", "msg-12", "msg-13"}));

  query();
  ASSERT_TRUE(recorder_->log.waitForTimes(secondPage, 2)) << "the unread page is served again";
  ASSERT_TRUE(acknowledge({"msg-11", "msg-13"}));
  EXPECT_TRUE(unread().empty());
}

class RecordingStorage : public SVMessageStorage {
 public:
  RecordingStorage(bool accepts, EventLog& log) : accepts_(accepts), log_(log) {}
  bool configureWithParent(const std::shared_ptr<SVMessageModule>& parent,
                           const std::shared_ptr<rt::Queue>& queue) override {
    configuredOnItsQueue = parent && queue == parent->moduleQueue();
    return accepts_;
  }
  std::shared_ptr<SVChatMessaegModel> sendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model) override {
    auto replaced = SVTextChatMessaegModel::create();
    *replaced = *std::static_pointer_cast<SVTextChatMessaegModel>(model);
    replaced->content = "replaced";
    return replaced;
  }
  void sendSuccessedUpdataMessageID(const std::string& messageID, uint64_t uniqueID) override {
    log_.add("hook:" + messageID + ":" + std::to_string(uniqueID));
  }
  bool configuredOnItsQueue = false;

 private:
  bool accepts_;
  EventLog& log_;
};

TEST_F(SVMessageModuleTest, AStorageHookReplacesWhatIsSentAndHearsTheIdFirst) {
  auto refused = std::make_shared<RecordingStorage>(false, recorder_->log);
  EXPECT_EQ(SVMessageModule::create(refused)->messageStorage(), nullptr);
  EXPECT_TRUE(refused->configuredOnItsQueue);

  auto storage = std::make_shared<RecordingStorage>(true, recorder_->log);
  auto module = SVMessageModule::create(storage);
  module->setSessionAccess(SessionManagerAccess::shared());
  EXPECT_EQ(module->messageStorage(), storage);
  module->setHostName("127.0.0.1");
  module->setHostPort(backend_->config().messageStorePort);
  module->addDelegate(recorder_, listenerQueue_);
  module->SendChatMessage(text(9, 99, "original"));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:9:msg-1"));
  const auto events = recorder_->log.events();
  EXPECT_EQ(events, (std::vector<std::string>{"hook:msg-1:9", "save:0:9:msg-1"}));
  EXPECT_EQ(contentOf(backend_->directory().messages().at(0)), "replaced");
}

// A save whose answer is lost with its connection is sent again on a new one;
// the store keeps it once and the client hears of it once.
TEST_F(SVMessageModuleTest, ASaveCutBeforeItsAcknowledgementIsReportedFailedAndNeverSentTwice) {
  // Whether the store took the save before the cut, the client cannot know:
  // it reports the save as failed once and does not send it again.
  struct Case {
    std::string name;
    bool storedBeforeTheCut;
  };
  const Case cases[] = {{"cut as the save arrives", false}, {"cut after the store saved it", true}};
  uint64_t id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& store = backend_->messageStoreServer();
    auto save = backend::messageSaveHandler(*backend_);
    auto calls = std::make_shared<std::atomic<int>>(0);
    store.on(CommandId::SaveMessage, [save, calls, c](backend::ImRequest& r) {
      if (calls->fetch_add(1) > 0) return save(r);
      r.closeConnection();
      // Saved after the close: the answer is written to a closed connection.
      if (c.storedBeforeTheCut) save(r);
    });
    const size_t before = backend_->directory().messages().size();
    module_->SendChatMessage(text(++id, 99));
    const std::string failed = "save:" + std::to_string(SVMessageModule::kSaveCutOff) + ":" + std::to_string(id) + ":";
    ASSERT_TRUE(recorder_->log.waitForPrefix(failed));
    EXPECT_EQ(recorder_->log.countPrefix("save:"), static_cast<size_t>(id - 40));

    // The next save goes out on a new connection and completes; the cut one is not among it.
    module_->SendChatMessage(text(++id, 99));
    ASSERT_TRUE(recorder_->log.waitForPrefix("save:0:" + std::to_string(id) + ":msg-"));
    EXPECT_EQ(calls->load(), 2);
    EXPECT_EQ(backend_->directory().messages().size(), before + (c.storedBeforeTheCut ? 2 : 1));
    EXPECT_EQ(recorder_->log.countPrefix(failed), 1u);
    EXPECT_GE(recorder_->log.count("down"), 1u);
  }
}

// The mended fault: the end of a connection reached the module's queue after
// requests that, finding the socket already down, had opened the next
// connection and gone out on it; the end then reported their saves failed,
// and the store's answers reported them saved as well.
TEST_F(SVMessageModuleTest, AnEndHeardLateSettlesOnlyWhatItsOwnConnectionCarried) {
  module_->SendChatMessage(text(70, 99, "m70"));
  ASSERT_TRUE(recorder_->log.waitForPrefix("save:0:70:msg-"));
  const auto socket = module_->svSocket();
  // Until the socket's state is none of `states` (bounded).
  auto waitWhile = [&socket](std::initializer_list<int32_t> states) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::find(states.begin(), states.end(), socket->state()) != states.end() &&
           std::chrono::steady_clock::now() < bound)
      std::this_thread::yield();
  };

  // The module's queue is held while the store ends the connection, so the
  // end is heard after three saves. Between the first save and the other two
  // the queue waits for any connection the first one started to be ready.
  std::promise<void> release;
  auto held = release.get_future().share();
  module_->moduleQueue()->async([held] { held.wait(); });
  module_->SendChatMessage(text(71, 99, "m71"));
  module_->moduleQueue()->async(
      [&] { waitWhile({SVSocket::kStateConnecting, SVSocket::kStateAuthenticating}); });
  module_->SendChatMessage(text(72, 99, "m72"));
  module_->SendChatMessage(text(73, 99, "m73"));
  backend_->messageStoreServer().closeAll();
  waitWhile({SVSocket::kStateReady});
  ASSERT_EQ(socket->state(), SVSocket::kStateDisconnected);
  release.set_value();

  // A later save's answer comes after any answer to the three.
  module_->SendChatMessage(text(74, 99, "m74"));
  ASSERT_TRUE(recorder_->log.waitForPrefix("save:0:74:msg-"));
  // None of the three was on the wire when the connection ended: each is
  // saved on the next one, heard once, stored once.
  const auto stored = backend_->directory().messages();
  for (int id = 71; id <= 73; ++id) {
    SCOPED_TRACE(id);
    std::vector<std::string> heard;
    for (const auto& e : recorder_->log.events())
      if (e.starts_with("save:") && e.find(":" + std::to_string(id) + ":") != std::string::npos) heard.push_back(e);
    ASSERT_EQ(heard.size(), 1u) << heard.front() << " ... " << heard.back();
    EXPECT_TRUE(heard[0].starts_with("save:0:")) << heard[0];
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                            [&](const auto& m) { return contentOf(m) == "m" + std::to_string(id); }),
              1);
  }
}

TEST_F(SVMessageModuleTest, ASaveTheConnectionNeverCarriesIsDroppedAfterItsConnectionsAndNothingIsStored) {
  // The store cuts every connection at its session check: the save never
  // leaves, gets its connections and is dropped; the centre's time-out ends it.
  backend_->messageStoreServer().setFaults(imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::SessionCheck); }));
  module_->SendChatMessage(text(50, 99));
  ASSERT_TRUE(recorder_->log.waitForTimes("down", SVMessageModule::kMaxAttempts));
  EXPECT_EQ(backend_->directory().messages().size(), 0u);
  EXPECT_EQ(recorder_->log.countPrefix("save:"), 0u);

  // Nothing is left to retry: the next request opens one connection and completes.
  backend_->messageStoreServer().setFaults({});
  module_->SendChatMessage(text(51, 99));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:51:msg-1"));
  EXPECT_EQ(backend_->messageStoreServer().acceptedCount(), static_cast<uint64_t>(SVMessageModule::kMaxAttempts) + 1);
  EXPECT_EQ(recorder_->log.countPrefix("save:0:50"), 0u);
}

TEST_F(SVMessageModuleTest, ARefusedSessionCheckSendsNothing) {
  SVKPManager::sharedInstance()->setAccessToken("not-a-token");
  module_->SendChatMessage(text(60, 99));
  ASSERT_TRUE(recorder_->log.waitFor("down"));
  EXPECT_TRUE(storeCommands().empty());
  EXPECT_EQ(backend_->messageStoreServer().acceptedCount(), 1u);
}

// The stand-in delivers a saved message at once to its receiver when signed in.
class PushRecorder : public SocketDelegate {
 public:
  void svSocketDidAuthenticate(const Socket&, const Packet&) override { log.add("auth"); }
  void svSocketDidReceivePacket(const Socket&, const Packet& p) override {
    if (auto push = p->dataModelAs<wire::pushMessageReq>()) {
      std::lock_guard lock(mutex);
      pushes.push_back(*push);
    }
    log.add("recv:" + std::to_string(p->mainType()));
  }
  std::mutex mutex;  // guards pushes
  std::vector<wire::pushMessageReq> pushes;
  EventLog log;
};

// The message store answers each connection for the user it authenticated
// as: after a logout and another user's login, the next user's requests must
// not ride the connection opened for the one who left (that user's waiting
// messages would go to the next one, and the next one's would never come).
TEST_F(SVMessageModuleTest, AnotherUsersRequestsGoOnAConnectionOfTheirOwn) {
  constexpr uint32_t kFriend = 43;
  backend_->directory().addUser({kFriend, "friend", "secret"});
  const auto friendToken = backend_->directory().issueToken(kFriend, kClientID);
  module_->SendChatMessage(text(71, kFriend, "for the friend"));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:71:msg-1"));
  module_->requestQueryMessage(kUserID, 2, 0, 10, 0, wire::value(CommandId::GetMessage));
  ASSERT_TRUE(recorder_->log.waitFor("page:5005:0:0:")) << "nothing waits for the sender";

  signInSession(kClientID, friendToken);
  module_->requestQueryMessage(kFriend, 2, 0, 10, 0, wire::value(CommandId::GetMessage));
  ASSERT_TRUE(recorder_->log.waitFor("page:5005:1:1:msg-1"));
  EXPECT_EQ(recorder_->pages().back().at(0)->fromUserID, static_cast<int32_t>(kUserID));
}

TEST_F(SVMessageModuleTest, ASavedMessageReachesTheSignedInReceiverAsAServerPush) {
  constexpr uint32_t kFriend = 43;
  backend_->directory().addUser({kFriend, "friend", "secret"});
  const auto friendToken = backend_->directory().issueToken(kFriend, kClientID);
  auto channel = SVCoreChannel::create();
  auto listener = std::make_shared<PushRecorder>();
  channel->addDelegate(listener, listenerQueue_);
  auto credentials = SVAuthenticate::create();
  credentials->setClientID(kClientID);
  credentials->setOpenID(friendToken.openID);
  credentials->setAccessToken(friendToken.accessToken);
  credentials->setTerminaltype(2);
  channel->setAuthenticate(credentials);
  channel->setNeedAuthenticate(true);
  channel->setReadTimeout(60);
  ASSERT_TRUE(channel->connectToHost("127.0.0.1", backend_->config().imPort, 5));
  ASSERT_TRUE(listener->log.waitFor("auth"));

  module_->SendChatMessage(text(70, kFriend, "are you there"));
  ASSERT_TRUE(listener->log.waitFor("recv:2002"));
  ASSERT_TRUE(recorder_->log.waitFor("save:0:70:msg-1"));
  std::lock_guard lock(listener->mutex);
  ASSERT_EQ(listener->pushes.size(), 1u);
  const auto& push = listener->pushes.front();
  EXPECT_EQ(push.strmessageid(), "msg-1");
  EXPECT_EQ(push.dwsenderuserid(), kUserID);
  EXPECT_EQ(push.dwmessagetype(), 1001u);
  auto model = ChatMessageCoder::decode(push.bytemessagecontent());
  ASSERT_TRUE(model.ok());
  EXPECT_EQ(std::dynamic_pointer_cast<SVTextChatMessaegModel>(*model)->content, "are you there");
  EXPECT_FALSE(backend_->directory().messages().front().read);  // until the receiver acknowledges it
  channel->disconnect();
}

}  // namespace
