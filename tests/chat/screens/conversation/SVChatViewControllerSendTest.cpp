// Sending from the conversation screen over the real IM road to the
// stand-in, and two clients talking: the signed-in client's screen and a
// second client of another user (its own authenticated connections to the
// IM server and the message store), each seeing what the other sends.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "chat/media/SVChatHelper.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/preview/SVPhotoOperateViewController.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/app/Home.h"
#include "tools/backend/im/ImFileService.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"
#include "tests/chat/screens/conversation/PeerClient.h"

namespace {

using conversation_test::ConversationTest;

// Adds a second account, Bob, with a connected peer, so a test can act on the screen and watch
// from the other side.
class SVChatViewControllerSendTest : public ConversationTest {
 protected:
  void SetUp() override {
    // Has to come first, because the server and IM backend used below belong to the base fixture.
    ConversationTest::SetUp();
    backend::BackendUser bob;
    bob.userName = "bob";
    bob.password = "pw";
    bob.realName = "Bob";
    // Takes back the user that addUser() returns, so that the id read next is the registered one.
    bob = server->data().addUser(bob);
    bobId_ = static_cast<uint32_t>(bob.userId);
    // Created through make_shared because the peer hands out shared pointers to itself while
    // connecting.
    peer_ = std::make_shared<conversation_test::PeerClient>(*im, bobId_);
    // A fatal failure here keeps the test body from running, yet TearDown still follows, which is
    // why the peer is checked for null there.
    ASSERT_TRUE(peer_->connect());
  }
  void TearDown() override {
    // The peer refers to the IM backend, so it disconnects before the base fixture is taken down.
    if (peer_) peer_->disconnect();
    ConversationTest::TearDown();
  }
  // The peer sends a text to the signed-in user, to be pushed at once.
  void peerSends(const std::string& text) { peer_->sendText(text, static_cast<uint32_t>(own)); }
  void peerSends(const std::shared_ptr<SVChatMessaegModel>& model) { peer_->send(model, static_cast<uint32_t>(own)); }
  // Tolerates an empty screen, so it can be polled before the first row has arrived.
  static bool lastRowIs(const SVChatViewController& screen, const std::string& text) {
    auto texts = rowTexts(screen);
    return !texts.empty() && texts.back() == text;
  }

  uint32_t bobId_ = 0;
  std::shared_ptr<conversation_test::PeerClient> peer_;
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
  // Held on purpose: the status and message id are expected to change on this same object when the
  // answer comes in.
  auto row = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  EXPECT_EQ(row->msgSendStatus, 3) << "sending until the core reports";
  auto back = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem()->leftBarButtonItem()->customView());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->titleForState(ui::ControlStateNormal).value_or(""), "莱帕") << "the first send retitles the back button";
  EXPECT_TRUE(back->imageForState(ui::ControlStateNormal)) << "the retitled back button keeps its arrow";

  ASSERT_TRUE(pumpUntil([&] { return row->msgSendStatus == 1; })) << "the server's answer reached the row";
  EXPECT_FALSE(row->msgID.empty());
  // Ties the three sides together: the id in the server's saved message, the one on the shown row
  // and the one in the local store must be equal.
  auto saved = im->directory().messages();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].messageID, row->msgID);
  EXPECT_EQ(saved[0].acceptors, (std::vector<uint32_t>{bobId_}));
  EXPECT_EQ(storedRow(*row)->msgID, row->msgID);
  EXPECT_EQ(storedRow(*row)->msgSendStatus, 1);

  // Empty text sends nothing.
  field->tapReturn();
  rt::RunLoop::main().drain();
  // The first send has emptied the field, so this return has nothing to send. The count is 1
  // because date rows are left out of it.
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
  // The push reaches the peer on its own queue, so its texts are polled. They accumulate, hence a
  // search and not a comparison with the whole list.
  ASSERT_TRUE(pumpUntil([&] {
    auto texts = peer_->pushedTexts();
    return std::find(texts.begin(), texts.end(), "收到") != texts.end();
  })) << "the other client is pushed the reply";

  peerSends("再见");
  ASSERT_TRUE(pumpUntil([&] { return lastRowIs(*screen, "再见"); }));
  // Two messages from Bob and one reply. The table count in the next check includes date rows, as
  // the array does.
  EXPECT_EQ(messageCount(*screen), 3u);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(screen->chatDataArray->size()));
}

TEST_F(SVChatViewControllerSendTest, APictureGoesOutIsReceivedWithItsThumbnailAndOpensInTheBrowser) {
  auto screen = open(0, person(static_cast<int32_t>(bobId_), "Bob"));
  const std::string path = SVChatHelper::getDocumentImageFilePath();
  // The file must exist before it is sent, as the screen is given a path and not an image.
  ASSERT_TRUE(SVChatHelper::writeImage(ui::Image::imageWithColor(ui::Color::green(), {60, 40}), path));
  screen->sendMessageWithFilePath(path, 0, 1, "");
  rt::RunLoop::main().drain();
  auto sent = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->contentType, 1);
  // The wait spans both the upload and the save, since the status turns to 1 after the server has
  // accepted the message.
  ASSERT_TRUE(pumpUntil([&] { return sent->msgSendStatus == 1; })) << "uploaded and saved";
  EXPECT_EQ(storedRow(*sent)->msgSendStatus, 1) << "stored as sent";
  EXPECT_EQ(im->fileService().files().size(), 1u) << "the picture is on the file service";

  // The other client is pushed the picture message, naming the uploaded file.
  std::shared_ptr<SVMediaChatMessageModel> pushed;
  // Keeps the last media message among the pushes; a text push would be passed over by the cast.
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& model : peer_->pushedModels())
      if (auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model)) pushed = media;
    return pushed != nullptr;
  }));
  EXPECT_EQ(pushed->contextType, 1);
  ASSERT_FALSE(pushed->mediaURL.empty());
  // The file key is what follows the bar, so a|b gives b. Without a bar, find() returns npos,
  // adding 1 wraps to 0 and the whole string is used.
  const std::string key = pushed->mediaURL.substr(pushed->mediaURL.find('|') + 1);
  ASSERT_TRUE(im->fileService().file(key)) << pushed->mediaURL;

  // It sends the same picture back: the row appears and its thumbnail is fetched.
  auto back = SVMediaChatMessageModel::create(1);
  back->mediaName = pushed->mediaName;
  back->mediaURL = pushed->mediaURL;
  back->thumbMediaURL = pushed->thumbMediaURL;
  peerSends(back);
  std::shared_ptr<MessageData> received;
  ASSERT_TRUE(pumpUntil([&] {
    auto last = std::dynamic_pointer_cast<MessageData>(screen->chatDataArray->back());
    // The sender is checked because the last row is at first the picture just sent, which has the
    // same content type.
    if (last && last->userId == static_cast<int32_t>(bobId_)) received = last;
    return received != nullptr;
  }));
  EXPECT_EQ(received->contentType, 1);
  const auto thumbnail = rt::Home::shared().documents() / received->chatMsgMediaInfo.strMediaName;
  // Waits until the file can be read as an image, which a file merely present or half written
  // would not satisfy.
  ASSERT_TRUE(pumpUntil([&] { return ui::Image::imageWithContentsOfFile(thumbnail.string()).ok(); }))
      << "the thumbnail was fetched to " << thumbnail;

  // A tap on it opens the image browser on the conversation's pictures.
  screen->tableView()->reloadData();
  screen->tableView()->layoutIfNeeded();
  const int row = static_cast<int>(screen->chatDataArray->size()) - 1;
  // The new row is brought into view and laid out before its cell is asked for, since a row
  // outside the visible part may have none.
  screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), ui::TableViewScrollPosition::Bottom, false);
  screen->tableView()->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<SVChatTableViewCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  ASSERT_TRUE(cell && cell->contentBubble());
  auto bubble = std::dynamic_pointer_cast<SVChatPicture>(cell->contentBubble());
  ASSERT_TRUE(bubble);
  touch->tapView(bubble->bubble());
  rt::RunLoop::main().drain();
  auto browser = std::dynamic_pointer_cast<SVPhotoOperateViewController>(navigation->topViewController());
  ASSERT_TRUE(browser);
  // The browser lists the sent picture and the received one in that order, so the tapped, later
  // one has index 1.
  ASSERT_EQ(browser->photos().size(), 2u) << "both pictures of the conversation";
  EXPECT_EQ(browser->currentPhotoIndex(), 1u) << "on the one tapped";
  EXPECT_EQ(browser->photos()[1]->reqImage, pushed->mediaURL);
}

}  // namespace
