// Sending from the conversation screen over the real IM road to the
// stand-in, and two clients talking: the signed-in client's screen and a
// second client of another user (its own authenticated connections to the
// IM server and the message store), each seeing what the other sends.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/message/ChatMessageCoder.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/WireValues.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"

namespace {

using conversation_test::ConversationTest;

// A second client: authenticated channels to the IM server (pushes) and the
// message store (saves), as another user. Thread-safe; packets arrive on its
// own queue.
class PeerClient : public SocketDelegate {
 public:
  void svSocketDidAuthenticate(const Socket&, const Packet&) override { add(nullptr, true); }
  void svSocketDidReceivePacket(const Socket&, const Packet& p) override { add(p, false); }

  bool waitForAuthentications(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return authenticated_ >= count; });
  }
  // The texts of the chat pushes received so far.
  std::vector<std::string> pushedTexts() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& p : packets_) {
      if (p->mainType() != wire::value(wire::CommandId::ServerPush)) continue;
      auto push = p->dataModelAs<wire::pushMessageReq>();
      if (!push || !push->has_bytemessagecontent()) continue;
      auto model = ChatMessageCoder::decode(push->bytemessagecontent());
      if (!model.ok()) continue;
      if (auto text = std::dynamic_pointer_cast<SVTextChatMessaegModel>(model.value())) texts.push_back(text->content);
    }
    return texts;
  }

 private:
  void add(const Packet& packet, bool authenticated) {
    std::lock_guard lock(mutex_);
    if (packet) packets_.push_back(packet);
    if (authenticated) ++authenticated_;
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Packet> packets_;  // guarded by mutex_
  int authenticated_ = 0;        // guarded by mutex_
};

class SVChatViewControllerSendTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    backend::BackendUser bob;
    bob.userName = "bob";
    bob.password = "pw";
    bob.realName = "Bob";
    bob = server->data().addUser(bob);
    bobId_ = static_cast<uint32_t>(bob.userId);
    const auto token = im->directory().issueToken(bobId_, backend::BackendData::kDefaultClientId);
    imChannel_ = connect(im->imServer().port(), token);
    storeChannel_ = connect(im->messageStoreServer().port(), token);
    ASSERT_TRUE(peer_->waitForAuthentications(2));
  }
  void TearDown() override {
    if (imChannel_) imChannel_->disconnect();
    if (storeChannel_) storeChannel_->disconnect();
    ConversationTest::TearDown();
  }
  std::shared_ptr<SVCoreChannel> connect(uint16_t port, const backend::ImToken& token) {
    auto channel = SVCoreChannel::create();
    channel->addDelegate(peer_, queue_);
    channel->setNeedAuthenticate(true);
    auto credentials = SVAuthenticate::create();
    credentials->setClientID(backend::BackendData::kDefaultClientId);
    credentials->setOpenID(token.openID);
    credentials->setAccessToken(token.accessToken);
    channel->setAuthenticate(credentials);
    EXPECT_TRUE(channel->connectToHost("127.0.0.1", port, 30));
    return channel;
  }
  // The peer sends a text to the signed-in user, to be pushed at once.
  void peerSends(const std::string& text) {
    auto model = SVTextChatMessaegModel::create();
    model->content = text;
    model->description = text;
    model->fromUserID = static_cast<int32_t>(bobId_);
    model->setToUserID(own);
    model->fromAppID = model->toAppID = model->appID = 2001;
    model->fromTerminalType = 2;
    auto bytes = ChatMessageCoder::encode(*model);
    ASSERT_TRUE(bytes.ok());
    wire::saveMessageReq save;
    save.add_dwacceptors(static_cast<uint32_t>(own));
    save.set_dwfromappid(2001);
    save.set_dwtoappid(2001);
    save.set_cneedpushmessage(1);
    save.set_cneedsend2myself(0);
    save.set_dwmessagetype(1001);
    save.set_bytesmessagecontent(bytes.value());
    auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::SaveMessage));
    packet->setDataModel(std::make_shared<wire::saveMessageReq>(save));
    storeChannel_->sendPacket(packet);
  }
  static bool lastRowIs(const SVChatViewController& screen, const std::string& text) {
    auto texts = rowTexts(screen);
    return !texts.empty() && texts.back() == text;
  }

  uint32_t bobId_ = 0;
  std::shared_ptr<PeerClient> peer_ = std::make_shared<PeerClient>();
  std::shared_ptr<rt::Queue> queue_ = rt::SerialQueue::create("test.peer");
  std::shared_ptr<SVCoreChannel> imChannel_;
  std::shared_ptr<SVCoreChannel> storeChannel_;
};

TEST_F(SVChatViewControllerSendTest, TypedTextGoesToTheStandInAndTheRowTurnsSent) {
  auto screen = open(0, person(static_cast<int32_t>(bobId_), "Bob"));
  auto field = screen->textInputView()->growingTextView()->internalTextView();
  touch->tapView(screen->textInputView()->growingTextView());
  rt::RunLoop::main().drain();
  field->typeText("你好 Bob");
  field->tapReturn();
  rt::RunLoop::main().drain();

  ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"date", "你好 Bob"}));
  auto row = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  EXPECT_EQ(row->msgSendStatus, 3) << "sending until the core reports";
  auto back = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem()->leftBarButtonItem()->customView());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->titleForState(ui::ControlStateNormal).value_or(""), "莱帕") << "the first send retitles the back button";

  ASSERT_TRUE(pumpUntil([&] { return row->msgSendStatus == 1; })) << "the server's answer reached the row";
  EXPECT_FALSE(row->msgID.empty());
  auto saved = im->directory().messages();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].messageID, row->msgID);
  EXPECT_EQ(saved[0].acceptors, (std::vector<uint32_t>{bobId_}));
  EXPECT_EQ(storedRow(*row)->msgID, row->msgID);
  EXPECT_EQ(storedRow(*row)->msgSendStatus, 1);

  // Empty text sends nothing.
  field->tapReturn();
  rt::RunLoop::main().drain();
  EXPECT_EQ(messageCount(*screen), 1u);
}

TEST_F(SVChatViewControllerSendTest, TwoClientsSeeEachOthersMessagesAppear) {
  auto screen = open(0, person(static_cast<int32_t>(bobId_), "Bob"));
  peerSends("Bob 的第一条");
  ASSERT_TRUE(pumpUntil([&] { return lastRowIs(*screen, "Bob 的第一条"); })) << "the push shows on the open screen";
  auto received = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  EXPECT_EQ(received->userId, static_cast<int32_t>(bobId_));

  auto field = screen->textInputView()->growingTextView()->internalTextView();
  touch->tapView(screen->textInputView()->growingTextView());
  rt::RunLoop::main().drain();
  field->typeText("收到");
  field->tapReturn();
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pumpUntil([&] {
    auto texts = peer_->pushedTexts();
    return std::find(texts.begin(), texts.end(), "收到") != texts.end();
  })) << "the other client is pushed the reply";

  peerSends("再见");
  ASSERT_TRUE(pumpUntil([&] { return lastRowIs(*screen, "再见"); }));
  EXPECT_EQ(messageCount(*screen), 3u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(screen->chatDataArray->size()));
}

}  // namespace
