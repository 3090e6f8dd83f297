/*
 * Tests how a push is turned into a chat callback, a notice callback, an acknowledgement or a
 * posted notification, or is dropped. The first fixture feeds packets straight into the module on
 * its own queue, records what comes out as text lines and compares them with the expected lines.
 * The second sends pushes from a backend IM server over a real connection and waits for the events
 * to reach a listener. Both observe the default notification center as well as the delegate,
 * because forced logouts show up only as a post. Delegate calls run on a listener queue, so a test
 * has to wait for that queue before it reads the results.
 */
#include "im/module/push/SVNotificationModule.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/message/SVChatMessaegModel.h"
#include "im/module/push/SVNotificationModuleDelegate.h"
#include "im/module/push/PushContent.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "proto/ChatContent.h"
#include "proto/Msgpush.pb.h"
#include "proto/SessionCheck.pb.h"
#include "proto/WireValues.h"
#include "tests/im/core/SocketTestSupport.h"
#include "tools/backend/im/MessageDelivery.h"

namespace {

using wire::ChatContent;
using wire::ContentType;

// Everything a push turns into, in the order it happened, as one line each:
//   "chat <command> <messageType> ct<contentType> g<groupID>/<groupType>"
//   "notice <command> <msgID or -> <text>"
//   "taken <messageType> <msgID> g<groupID>"
//   "post <name> <object class>:<object text> <user info>" (plus " off-queue"
//   when not posted on the module queue)
class NotificationPushRecorder : public SVNotificationModuleDelegate {
 public:
  // Takes the lock itself instead of calling add(), because the model and its line are stored
  // together and the mutex is not recursive. With message type 1001, text content and group 5 of
  // type 1, command 2002 gives "chat 2002 1001 ct0 g5/1".
  void receiveChatMessage(const std::shared_ptr<SVChatMessaegModel>& model, uint32_t mainCommand) override {
    std::lock_guard lock(mutex_);
    models_.push_back(model);
    lines_.push_back("chat " + std::to_string(mainCommand) + " " + std::to_string(model->messageType) + " ct" +
                     std::to_string(model->contextType) + " g" + std::to_string(model->groupID) + "/" +
                     std::to_string(model->groupType));
  }
  void receiveChatNotificationMessage(const std::string& text, uint32_t mainCommand,
                                      const std::optional<std::string>& msgID) override {
    // A missing id is written as "-", which keeps it distinct from an id that is present but
    // empty.
    add("notice " + std::to_string(mainCommand) + " " + msgID.value_or("-") + " " + text);
  }
  void receiveNoticeTakenIn(int32_t messageType, const std::string& messageID, int32_t groupID) override {
    add("taken " + std::to_string(messageType) + " " + messageID + " g" + std::to_string(groupID));
  }
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // Returns the lines and leaves the list empty, so successive deliveries do not see each other's
  // output. The models stay, which is why lastModel() still works after deliver() has taken the
  // lines.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
  }
  // Gives null when no chat message has arrived yet. The pointer is shared with the module's
  // delegate call, not a copy of the model.
  std::shared_ptr<SVChatMessaegModel> lastModel() {
    std::lock_guard lock(mutex_);
    return models_.empty() ? nullptr : models_.back();
  }

 private:
  std::mutex mutex_;  // guards lines_ and models_
  std::vector<std::string> lines_;
  std::vector<std::shared_ptr<SVChatMessaegModel>> models_;
};

// Inputs for makePush(), with defaults so that a case names just the fields it is about.
// Designated initializers must follow the declaration order here, so moving a field breaks the
// cases that use it. The default content is empty, which is not a usable chat message; chat cases
// have to supply encoded content.
struct PushFields {
  uint32_t messageType = 1001;
  uint32_t groupType = 0;
  uint32_t groupID = 0;
  std::string content{};
  std::string messageID = "m1";
  uint32_t createTime = 1400000000;
  uint32_t sender = 7;
  uint32_t terminal = 2;
  std::vector<uint32_t> acceptors{42};
};

// Builds the push by way of the backend's stored-message record. Both application ids are fixed at
// 2001, and the version at 1; ChatModelTakesContentAndHeader checks for these same values.
wire::pushMessageReq makePush(const PushFields& f) {
  backend::ImStoredMessage m;
  m.messageID = f.messageID;
  m.senderUserId = f.sender;
  m.senderTermType = f.terminal;
  m.acceptors = f.acceptors;
  m.groupId = f.groupID;
  m.groupType = f.groupType;
  m.fromAppId = m.toAppId = 2001;
  m.messageType = f.messageType;
  m.content = f.content;
  m.messageVersion = 1;
  m.createTime = f.createTime;
  return backend::pushOf(m);
}

// Uses EXPECT with an empty fallback because ASSERT cannot be used in a function that returns a
// value. A failed encoding is thus reported without dereferencing an empty result.
std::string textContent(const std::string& text = "hi") {
  wire::TextInfo body;
  body.set_content(text);
  auto bytes = ChatContent::encode(ContentType::Text, body, "title", "desc", "res");
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? *bytes : std::string();
}

// Drives the module without a stream. Delegate callbacks and posted notifications end up in the
// same recorder, so one list of lines shows the whole outcome of a packet.
class SVNotificationModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_->addDelegate(recorder_, listenerQueue_);
    for (const char* name : {SVNotificationModule::kForceLogoutNotification, SVNotificationModule::kUserNotification,
                             SVNotificationModule::kLocationNotification}) {
      // The lambda runs on whichever thread posts, so it can test whether that is the module
      // queue. It adds " off-queue" only when it is not, and since no expected line has that
      // suffix, a post from elsewhere fails the comparison.
      rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& n) {
        std::string line = "post " + n.name;
        if (n.object) line += " " + n.object->className() + ":" + n.object->description();
        if (!n.userInfo.is_null()) line += " " + n.userInfo.dump();
        if (!module_->moduleQueue()->isCurrent()) line += " off-queue";
        recorder_->add(line);
      });
    }
  }
  // The default center outlives the fixture and the lambdas capture this, so without the removal a
  // later post would call into a destroyed object.
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }

  // Hands the packet to the module as the stream would and waits until every
  // delegate call it made has run.
  std::vector<std::string> deliver(const std::shared_ptr<SVCorePacket>& packet) {
    // sync() returns only after the block has run, so capturing packet by reference is fine. The
    // stream argument is null, as these tests have no connection.
    module_->moduleQueue()->sync([&] { module_->svSocketDidReceivePacket(nullptr, packet); });
    // An empty block on the serial listener queue acts as a barrier: it runs after the delegate
    // calls queued before it, so their lines are recorded when take() reads them.
    listenerQueue_->sync([] {});
    return recorder_->take();
  }
  // Wraps a copy of the push in a packet. Command 2002 is the one the module reads as a push;
  // another value tests that it ignores the packet.
  std::vector<std::string> deliver(const wire::pushMessageReq& push, uint32_t command = 2002) {
    auto packet = SVCorePacket::packetWithType(command);
    packet->setDataModel(std::make_shared<wire::pushMessageReq>(push));
    return deliver(packet);
  }

  std::shared_ptr<SVNotificationModule> module_ = SVNotificationModule::create();
  std::shared_ptr<NotificationPushRecorder> recorder_ = std::make_shared<NotificationPushRecorder>();
  std::shared_ptr<rt::Queue> listenerQueue_ = rt::SerialQueue::create("test.pushListener");
};

using Lines = std::vector<std::string>;

TEST_F(SVNotificationModuleTest, EachPushKindBecomesItsPostOrDelegateCall) {
  const std::string text = textContent();
  const std::string relation = R"({"msgType":"1","msgId":"9"})";
  // The explicit length of 18 keeps the zero byte and the byte after it: the JSON text is 16
  // characters, and a plain C string would stop there. The case therefore shows that location
  // content is passed on as raw bytes.
  const std::string location = std::string("{\"actionType\":1}\0\xff", 18);
  struct Case {
    const char* name;
    PushFields push;
    Lines expected;
  };
  // Message type is weighed before group type. Types 1004 and 1005 have their group reset to 0/0,
  // while 1009 and 1008 have their group type replaced by 8 and 9 and keep the id. That is why
  // group 69999999 of type 4 is dropped as an ordinary 1001 message but passes as 1008 or 1009. A
  // "taken" line appears for relation and location notices only if the push has an id, and a
  // friend-zone notice reports 1003 in place of the command 2002.
  const Case cases[] = {
      {"chat", {.content = text}, {"chat 2002 1001 ct0 g0/0"}},
      {"group chat", {.groupType = 1, .groupID = 5, .content = text}, {"chat 2002 1001 ct0 g5/1"}},
      {"discussion", {.groupType = 2, .groupID = 6, .content = text}, {"chat 2002 1001 ct0 g6/2"}},
      {"service account loses its group", {.messageType = 1004, .groupType = 5, .groupID = 12, .content = text},
       {"chat 2002 1004 ct0 g0/0"}},
      {"subscription account loses its group", {.messageType = 1005, .groupType = 6, .groupID = 12, .content = text},
       {"chat 2002 1005 ct0 g0/0"}},
      {"mobile broadcast", {.messageType = 1009, .groupType = 0, .groupID = 3, .content = text},
       {"chat 2002 1009 ct0 g3/8"}},
      {"campus notice", {.messageType = 1008, .groupType = 0, .groupID = 3, .content = text},
       {"chat 2002 1008 ct0 g3/9"}},
      {"class below the threshold", {.groupType = 4, .groupID = 69999999, .content = text}, {}},
      {"class at the threshold", {.groupType = 4, .groupID = 70000000, .content = text},
       {"chat 2002 1001 ct0 g70000000/4"}},
      {"campus notice of a low class", {.messageType = 1008, .groupType = 4, .groupID = 69999999, .content = text},
       {"chat 2002 1008 ct0 g69999999/9"}},
      {"broadcast of a low class", {.messageType = 1009, .groupType = 4, .groupID = 69999999, .content = text},
       {"chat 2002 1009 ct0 g69999999/8"}},
      {"group type 3", {.groupType = 3, .content = text}, {}},
      {"group type 7", {.groupType = 7, .content = text}, {}},
      {"group type 10", {.groupType = 10, .content = text}, {}},
      {"message type 1007", {.messageType = 1007, .content = text}, {}},
      {"message type 3", {.messageType = 3, .content = text}, {}},
      {"relation notice", {.messageType = 1002, .content = relation, .messageID = "r1"},
       {"post TCPUserNotification NSString:" + relation, "notice 2002 - " + relation, "taken 1002 r1 g0"}},
      {"relation notice of a group", {.messageType = 1002, .groupType = 1, .groupID = 5, .content = relation,
                                      .messageID = "r2"},
       {"post TCPUserNotification NSString:" + relation, "notice 2002 - " + relation, "taken 1002 r2 g5"}},
      {"relation notice without an id", {.messageType = 1002, .content = relation, .messageID = ""},
       {"post TCPUserNotification NSString:" + relation, "notice 2002 - " + relation}},
      {"friend-zone notice", {.messageType = 1003, .content = "[1,2]", .messageID = "f9"},
       {"notice 1003 f9 [1,2]"}},
      {"location", {.messageType = 1006, .content = location},
       {"post TCPLocationNotification NSData:" + location, "taken 1006 m1 g0"}},
      {"location without an id", {.messageType = 1006, .content = location, .messageID = ""},
       {"post TCPLocationNotification NSData:" + location}},
      {"forced logout", {.messageType = 2, .createTime = 1000, .terminal = 1},
       {R"(post USER_FORCE_LOGOUT {"Time":1000,"TerminalType":1})"}},
  };
  // One module instance handles the whole table and many cases share the id "m1", so the table
  // relies on a repeated id not suppressing a later case's output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deliver(makePush(c.push)), c.expected);
  }
}

// A chat model carries the content of its kind and the header of the push.
TEST_F(SVNotificationModuleTest, ChatModelTakesContentAndHeader) {
  wire::Card card;
  card.set_userid(77);
  card.set_username("Li");
  card.set_avatar("a.png");
  card.set_cardtype(3);
  auto content = ChatContent::encode(ContentType::Card, card, "t", "d", "r");
  ASSERT_TRUE(content.ok());
  // A creation time past 2^31 reads as a signed number.
  const Lines lines = deliver(makePush({.groupType = 1, .groupID = 88, .content = *content, .messageID = "abc",
                                        .createTime = 0x80000001u, .sender = 9, .terminal = 300,
                                        .acceptors = {42, 43}}));
  // Content type 10 is the card, and the cast below fails if the module built a different model
  // class for it.
  ASSERT_EQ(lines, Lines{"chat 2002 1001 ct10 g88/1"});
  auto model = std::dynamic_pointer_cast<SVCardChatMessageModel>(recorder_->lastModel());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->cardUserID, 77u);
  EXPECT_EQ(model->cardUserName, "Li");
  EXPECT_EQ(model->avatar, "a.png");
  EXPECT_EQ(model->cardType, 3);
  EXPECT_EQ(model->title, "t");
  EXPECT_EQ(model->description, "d");
  EXPECT_EQ(model->messageResource, "r");
  EXPECT_EQ(model->fromUserID, 9);
  // 300 does not fit in one byte, so narrowing the terminal type to 8 bits would show up here.
  EXPECT_EQ(model->fromTerminalType, 300);
  EXPECT_EQ(model->acceptors, (std::vector<uint32_t>{42, 43}));
  EXPECT_EQ(model->fromAppID, 2001);
  EXPECT_EQ(model->toAppID, 2001);
  EXPECT_EQ(model->version, 1);
  EXPECT_EQ(model->messageID(), "abc");
  // 0x80000001 is 2147483649 unsigned; read as a signed 32-bit number it is 2147483649 -
  // 4294967296 = -2147483647.
  EXPECT_EQ(model->createTime(), -2147483647.0);
}

// Payloads that are not a usable push are dropped without a report, and the
// module goes on with the next one.
TEST_F(SVNotificationModuleTest, MalformedPushesAreDroppedAndLaterOnesStillRead) {
  wire::KelpaMsgContent unsupported;
  unsupported.set_contenttype(11);
  unsupported.set_messagedata("whatever");
  // Here the outer container is well formed and names a supported type, so the failure comes only
  // when the inner body is parsed.
  wire::KelpaMsgContent badBody;
  badBody.set_contenttype(wire::value(ContentType::Text));
  badBody.set_messagedata("\xff\xff\xff");

  auto noPayload = SVCorePacket::packetWithType(2002);
  auto otherMessage = SVCorePacket::packetWithType(2002);
  // A valid message of the wrong type: the module has to check what the payload is, not just that
  // there is one.
  otherMessage->setDataModel(std::make_shared<wire::sessionCheckAck>());
  struct Case {
    const char* name;
    std::shared_ptr<SVCorePacket> packet;
  };
  std::vector<Case> cases = {{"no payload", noPayload}, {"another message", otherMessage}};
  // SerializePartialAsString() skips the check for required fields, so incomplete containers can
  // still be turned into bytes. Each content sits in an otherwise normal push with the id "m1".
  for (auto [name, content] : {std::pair{"content not protobuf", std::string("\x0a\xff\xff", 3)},
                               std::pair{"content type without model", unsupported.SerializePartialAsString()},
                               std::pair{"body not protobuf", badBody.SerializePartialAsString()},
                               std::pair{"empty content", std::string()}}) {
    auto packet = SVCorePacket::packetWithType(2002);
    packet->setDataModel(std::make_shared<wire::pushMessageReq>(makePush({.content = content})));
    cases.push_back({name, packet});
  }
  // The content is valid, so the empty id alone causes the drop. Location and relation notices
  // differ: they are still delivered without an id, just not acknowledged.
  auto noId = SVCorePacket::packetWithType(2002);
  noId->setDataModel(std::make_shared<wire::pushMessageReq>(makePush({.content = textContent(), .messageID = ""})));
  cases.push_back({"no message id", noId});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deliver(c.packet), Lines{});
  }
  // Other commands belong to other modules on the stream.
  EXPECT_EQ(deliver(makePush({.content = textContent()}), 2003), Lines{});
  // This push has the same id as the one ignored under command 2003, so ignoring a packet must not
  // mark its id as seen.
  EXPECT_EQ(deliver(makePush({.content = textContent()})), Lines{"chat 2002 1001 ct0 g0/0"});
}

// On a live stream: the IM server pushes to the authenticated connection and
// the module's listener hears it on its own queue; a payload that is no
// pushMessageReq neither reaches anyone nor harms the connection.
class SVNotificationModuleStreamTest : public ImBackendFixture {
 protected:
  // Logs events a test can wait for by their exact text. Since " off-queue" is appended to a chat
  // line that arrives on the wrong queue, waiting for the plain text also checks the queue.
  class Listener : public SVNotificationModuleDelegate {
   public:
    explicit Listener(std::shared_ptr<rt::Queue> queue) : queue_(std::move(queue)) {}
    void receiveChatMessage(const std::shared_ptr<SVChatMessaegModel>& model, uint32_t command) override {
      log.add("chat " + std::to_string(command) + " " + model->messageID() + (queue_->isCurrent() ? "" : " off-queue"));
    }
    void receiveChatNotificationMessage(const std::string& text, uint32_t command,
                                        const std::optional<std::string>& msgID) override {
      log.add("notice " + std::to_string(command) + " " + msgID.value_or("-") + " " + text);
    }
    EventLog log;

   private:
    std::shared_ptr<rt::Queue> queue_;
  };

  // Order matters: the base fixture sets up first, and the credentials, delegates, module and
  // observer are in place before connecting, so no early event is missed. Waiting for "auth" at
  // the end ensures the server can address the user when a test pushes.
  void SetUp() override {
    ImBackendFixture::SetUp();
    stream_->addDelegate(socketRecorder_, listenerQueue_);
    stream_->setAuthenticate(credentials());
    module_->addDelegate(listener_, listenerQueue_);
    ASSERT_TRUE(module_->activate(stream_));
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVNotificationModule::kForceLogoutNotification, nullptr, [this](const rt::Notification& n) {
          listener_->log.add("logout " + n.userInfo.dump() + (module_->moduleQueue()->isCurrent() ? "" : " off-queue"));
        });
    ASSERT_TRUE(stream_->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
    ASSERT_TRUE(socketRecorder_->log.waitFor("auth"));
  }
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    stream_->disconnect();
  }
  // Returns the count reported by the server, which the tests expect to be 1 for their single
  // connection. A different count stops the test before it waits for an event that cannot come.
  size_t push(const google::protobuf::Message& message) {
    return backend_->imServer().push(kUserID, wire::value(wire::CommandId::ServerPush), &message);
  }

  std::shared_ptr<SVCoreStream> stream_ = SVCoreStream::create();
  std::shared_ptr<SVNotificationModule> module_ = SVNotificationModule::create();
  // listenerQueue_ is inherited, so it is already constructed when this initializer reads it. The
  // stream's recorder and the module's listener share that queue.
  std::shared_ptr<Listener> listener_ = std::make_shared<Listener>(listenerQueue_);
  std::shared_ptr<SocketRecorder> socketRecorder_ = std::make_shared<SocketRecorder>();
};

TEST_F(SVNotificationModuleStreamTest, ServerPushesReachTheListenerOnItsQueue) {
  wire::sessionCheckAck notAPush;
  notAPush.set_dwresult(0);
  // Sent first and under the push command, so the later events also prove that the connection
  // survived a payload of the wrong type.
  ASSERT_EQ(push(notAPush), 1u);
  ASSERT_EQ(push(makePush({.content = textContent("hello"), .messageID = "m-1", .acceptors = {kUserID}})), 1u);
  ASSERT_EQ(push(makePush({.messageType = 1003, .content = "[]", .messageID = "f-1"})), 1u);
  ASSERT_EQ(push(makePush({.messageType = 2, .createTime = 1000, .terminal = 5})), 1u);

  // The logout is posted on the module queue, the rest arrives on the
  // listener's queue, so only the order within each is fixed.
  for (const char* event : {"chat 2002 m-1", "notice 1003 f-1 []", R"(logout {"Time":1000,"TerminalType":5})"}) {
    EXPECT_TRUE(listener_->log.waitFor(event)) << event;
  }
  // The three awaited events account for the whole log; a fourth entry would mean that the first
  // message had been reported too.
  EXPECT_EQ(listener_->log.events().size(), 3u);
  EXPECT_TRUE(stream_->isConnected());
}

// A chat push without a message id could be neither told apart nor
// acknowledged: it is refused, each time, and the next push still arrives.
TEST_F(SVNotificationModuleStreamTest, APushWithoutAnIdIsRefused) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(push(makePush({.content = textContent("no id"), .messageID = "", .acceptors = {kUserID}})), 1u);
  }
  // Sent last on the same connection, so its arrival means the three refused pushes have already
  // been through the module. Comparing the whole log then shows they left nothing behind, with no
  // need for a timed wait.
  ASSERT_EQ(push(makePush({.content = textContent("hello"), .messageID = "m-2", .acceptors = {kUserID}})), 1u);
  EXPECT_TRUE(listener_->log.waitFor("chat 2002 m-2"));
  EXPECT_EQ(listener_->log.events(), std::vector<std::string>{"chat 2002 m-2"});
}

}  // namespace
