// The drawing-recording viewer opened from its bubble in a conversation: the
// replay on the drawing area's board, the download of a missing package
// behind the wait panel, what a failed download may delete, the controls,
// and an answer sent from the drawing screen back into the conversation.

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/screens/bubbles/SVChatVideo.h"
#include "chat/screens/conversation/SVVideoPreviewViewController.h"
#include "drawing/DrawingServices.h"
#include "drawing/board/DrawingBoard.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/views/View.h"
#include "drawing/screens/SVGraffitiViewController.h"
#include "tests/chat/screens/OtherAreaScreens.h"
#include "tests/chat/screens/conversation/ConversationTestSupport.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::kNow;

// Works on one conversation, 301, whose recordings the tests store before they open it. Everything
// after that goes through the bubble, as a user would reach the viewer.
class SVVideoPreviewViewControllerTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    installDrawingBoard();
    session_ = conversation(301, 0);
  }
  // Each recording gets a later time than the one before: the first is stored at kNow - 59, the
  // second at kNow - 58. openViewer() taps the last row, so the recording a test has just made has
  // to be the newest message.
  std::shared_ptr<MessageData> recording(int32_t from, const std::string& name, const std::string& url) {
    auto m = stored(session_, kNow - 60 + ++made_, "视频文件\n时间00:12", from, 1, 3);
    // The message is already in the database when its media info is attached, so it is written a
    // second time with updateMessage().
    m->chatMsgMediaInfo = mediaModel(name, url, 12);
    (void)SVChatDB::shareChatDB()->updateMessage(m);
    return m;
  }
  // The four bytes written are no real package, which is enough for tests that only ask whether
  // the file exists or the replay started. A failed write ends this helper alone; the calling test
  // runs on with the failure recorded.
  static void writeDocument(const std::string& relative) {
    const auto path = rt::Home::shared().documents() / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(rt::Files::writeAtomically(path, "svpk").ok());
  }
  // Opens the conversation and taps its recording's bubble.
  std::shared_ptr<SVVideoPreviewViewController> openViewer() {
    conversationScreen_ = open(0, person(301));
    auto table = conversationScreen_->tableView();
    // The last entry of the chat array is the bottom row of section 0. With an empty array this
    // would ask for row -1, so a recording has to be stored before the conversation opens.
    auto cell = std::dynamic_pointer_cast<SVChatTableViewCell>(
        table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(conversationScreen_->chatDataArray->size()) - 1, 0)));
    // A cell of another kind or a bubble that is no recording both end as null here. The viewer
    // returned is then null too, which is why callers assert it before they use it.
    auto bubble = cell ? std::dynamic_pointer_cast<SVChatVideo>(cell->contentBubble()) : nullptr;
    EXPECT_TRUE(bubble);
    if (!bubble) return nullptr;
    touch->tapView(bubble->bubble());
    // The top screen is read only after the work queued by the tap has run.
    rt::RunLoop::main().drain();
    auto viewer = std::dynamic_pointer_cast<SVVideoPreviewViewController>(navigation->topViewController());
    EXPECT_TRUE(viewer);
    return viewer;
  }
  static std::shared_ptr<DrawingBoard> boardOf(const std::shared_ptr<SVVideoPreviewViewController>& viewer) {
    return std::dynamic_pointer_cast<DrawingBoard>(viewer->viewDraw());
  }
  // Lets the replay's ticks run: a package that does not unpack ends at the
  // first one, and the end reaches the main thread.
  static void runReplay(DrawingBoard& board) {
    // The order matters. Advancing the clock makes the ticks due, the empty sync() waits for the
    // work queued before it on the replay thread, and only then can draining the main loop deliver
    // what that work sent over. A board without a replay thread skips the wait.
    rt::Clock::shared().advance(std::chrono::milliseconds(60));
    if (auto queue = board.workerQueue()) queue->sync([] {});
    rt::RunLoop::main().drain();
  }
  // Gives the text of the first label on the wait panel. No panel and a panel without a label both
  // give an empty string, so a check for "%0" also proves that the panel is up.
  static std::string panelText(const std::shared_ptr<SVVideoPreviewViewController>& viewer) {
    if (!viewer->activityBg()) return "";
    for (const auto& sub : viewer->activityBg()->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return "";
  }

  std::shared_ptr<SessionHistory> session_;
  std::shared_ptr<SVChatViewController> conversationScreen_;
  // Counts the recordings made in a test, to give them rising times.
  int made_ = 0;
};

// Runs twice on the same file, first for a recording of the user's own and then for a received
// one. Only the answer button may differ between the rounds.
TEST_F(SVVideoPreviewViewControllerTest, APackageOnTheDeviceReplaysAtOnceAndOnlyReceivedOnesOfferAnAnswer) {
  struct Case {
    int32_t from;  // 0: me
    bool answer;
  };
  for (const Case c : {Case{0, false}, Case{88, true}}) {
    writeDocument("mediaCache/own.svpk");
    recording(c.from, "mediaCache/own.svpk", "h:1|k");
    auto viewer = openViewer();
    ASSERT_TRUE(viewer);
    auto board = boardOf(viewer);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->bPreview()) << "the replay started";
    EXPECT_FALSE(board->bPreviewFinish());
    EXPECT_TRUE(board->workerQueue()) << "on its replay thread";
    EXPECT_FALSE(viewer->btnPlay()->isSelected());
    EXPECT_EQ(viewer->answerButton()->isHidden(), !c.answer) << c.from;
    EXPECT_FALSE(viewer->activityBg());
    // The board leaves 64 points free above and 48 below, together 112. On a screen 568 points
    // high it is therefore 456 high.
    EXPECT_EQ(board->frame(), (ui::Rect{0, 64, 320, screenHeight() - 112}));
    // Goes back past the conversation as well, so the next round opens both screens anew and finds
    // its own recording in the last row.
    navigation->popToViewController(host, false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVVideoPreviewViewControllerTest, AMissingPackageIsFetchedBehindTheWaitPanelThenReplays) {
  // The part of the URL after the bar is the key of the package, and the local path ends in the
  // same key. The file put in place further down is thus the one the message names.
  auto m = recording(88, "mediaCache/" + std::to_string(own) + "/pkg1", "127.0.0.1:9|pkg1");
  auto viewer = openViewer();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(panelText(viewer), "%0");
  EXPECT_FALSE(viewer->btnPlay()->isUserInteractionEnabled());
  EXPECT_FALSE(viewer->answerButton()->isUserInteractionEnabled());
  // The last request in the list is the one this viewer made when it opened.
  ASSERT_FALSE(files->full.empty());
  auto asked = std::dynamic_pointer_cast<SVMediaChatMessageModel>(files->full.back());
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->contextType, 2);
  // The request carries the message's autoID. A result is matched by that number, as the stranger
  // with an id 100 higher shows below.
  EXPECT_EQ(asked->uniqueID, static_cast<uint64_t>(m->autoID));
  EXPECT_EQ(asked->mediaURL, "127.0.0.1:9|pkg1");
  ASSERT_TRUE(boardOf(viewer));
  EXPECT_FALSE(boardOf(viewer)->workerQueue()) << "no replay before the package is here";

  auto other = SVMediaChatMessageModel::create(2);
  other->uniqueID = static_cast<uint64_t>(m->autoID) + 100;
  files->succeed(other);
  EXPECT_TRUE(viewer->activityBg()) << "another message's download changes nothing";

  // The file has to be there before success is reported, since the replay starts in answer to the
  // report and not to a later tap.
  writeDocument("mediaCache/" + std::to_string(own) + "/pkg1");
  files->succeed(asked);
  EXPECT_FALSE(viewer->activityBg());
  EXPECT_TRUE(viewer->btnPlay()->isUserInteractionEnabled());
  EXPECT_TRUE(boardOf(viewer)->workerQueue()) << "the replay starts by itself";
  EXPECT_TRUE(boardOf(viewer)->bPreview());
}

TEST_F(SVVideoPreviewViewControllerTest, AFailedDownloadRemovesOnlyItsOwnPartialFile) {
  // The message names the user's own original; the download writes under the key.
  writeDocument("graffiti/original.svpk");
  auto m = recording(88, "graffiti/original.svpk", "127.0.0.1:9|pkg2");
  // With the original in place the viewer would replay at once and ask for no download. It is
  // taken away for the opening only and written again below, so that the test can see whether it
  // survives the failure.
  std::filesystem::remove(rt::Home::shared().documents() / "graffiti/original.svpk");
  auto viewer = openViewer();
  ASSERT_TRUE(viewer && !files->full.empty());
  writeDocument("graffiti/original.svpk");
  // The partial file stands under the user's own folder and the key from the URL, not under the
  // name in the message.
  const std::string partial = "mediaCache/" + std::to_string(own) + "/pkg2";
  writeDocument(partial);

  // The stranger has the same URL and names the same file, and differs from the viewer's request
  // only in its id. If the partial file stays, the id alone has decided it.
  auto stranger = SVMediaChatMessageModel::create(2);
  stranger->uniqueID = 9999;
  stranger->mediaURL = "127.0.0.1:9|pkg2";
  stranger->mediaName = "graffiti/original.svpk";
  // The delegates are held weakly, so each is locked before the call and one that has gone is
  // passed over.
  for (const auto& weak : files->delegates)
    if (auto d = weak.lock()) d->fileDownError(stranger, 3);
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().documents() / partial)) << "not this viewer's download";

  // The same error again, now with the very request the viewer made, so the id fits.
  for (const auto& weak : files->delegates)
    if (auto d = weak.lock()) d->fileDownError(files->full.back(), 3);
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / partial)) << "its own partial file goes";
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().documents() / "graffiti/original.svpk"))
      << "the file the message names stays";
  EXPECT_EQ(panelText(viewer), "%0") << "the panel stays until the user goes back";
  (void)m;
}

// The play button is selected while the replay stands still, whether held or ended, and not
// selected while it runs. What a tap does depends on which of the two it was: a held replay goes
// on, an ended one begins again.
TEST_F(SVVideoPreviewViewControllerTest, ControlsHoldResumeReplayVolumeAndBars) {
  writeDocument("mediaCache/own.svpk");
  recording(88, "mediaCache/own.svpk", "h:1|k");
  auto viewer = openViewer();
  ASSERT_TRUE(viewer);
  auto board = boardOf(viewer);
  ASSERT_TRUE(board);
  touch->tapView(viewer->btnPlay());
  EXPECT_TRUE(viewer->btnPlay()->isSelected());
  EXPECT_FALSE(board->bPreview()) << "held";
  touch->tapView(viewer->btnPlay());
  EXPECT_FALSE(viewer->btnPlay()->isSelected());
  EXPECT_TRUE(board->bPreview()) << "goes on";

  // Brings the replay to its end, since the file it plays does not unpack.
  runReplay(*board);
  EXPECT_TRUE(board->bPreviewFinish());
  EXPECT_TRUE(viewer->btnPlay()->isSelected()) << "the end of the replay reaches the main thread";
  touch->tapView(viewer->btnPlay());
  EXPECT_FALSE(viewer->btnPlay()->isSelected());
  EXPECT_FALSE(board->bPreviewFinish()) << "after the end a tap replays from the beginning";
  EXPECT_TRUE(board->bPreview());

  touch->tapView(viewer->btnVolume());
  EXPECT_FALSE(viewer->voiceImageView()->isHidden());
  struct Case {
    double value;
    const char* image;
  };
  for (const Case c : {Case{0, "shengyin2_normal.png"}, Case{0.3, "shengyin1_normal.png"}}) {
    // Setting the value is followed by the two events of a drag, the change and then the release.
    // After them the volume panel is hidden and the button's image fits the value: one image for
    // 0, another for 0.3.
    viewer->sliderVolume()->setValue(c.value);
    viewer->sliderVolume()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    viewer->sliderVolume()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(viewer->voiceImageView()->isHidden());
    EXPECT_EQ(viewer->btnVolume()->imageForState(ui::ControlStateNormal), ui::Image::named(c.image)) << c.value;
  }

  const double H = screenHeight();
  // The first call moves both bars off the screen, the lower one to y = H, just past the bottom
  // edge. The second brings them back, the lower one to H - 48, which is 520 on a screen 568
  // points high.
  viewer->doTap();
  rt::RunLoop::main().drain();
  EXPECT_EQ(viewer->viewTop()->frame().origin.y, -44);
  EXPECT_EQ(viewer->viewBottom()->frame().origin.y, H);
  viewer->doTap();
  rt::RunLoop::main().drain();
  EXPECT_EQ(viewer->viewTop()->frame().origin.y, 20);
  EXPECT_EQ(viewer->viewBottom()->frame().origin.y, H - 48);

  // The back button is found by its place as the first subview of the top bar, so this line
  // depends on the order in which the bar is filled.
  touch->tapView(viewer->viewTop()->subviews().front());  // back
  rt::RunLoop::main().drain();
  // The local pointer keeps the board alive after its viewer has left the stack, so it can still
  // be asked about its thread.
  EXPECT_FALSE(board->workerQueue()) << "the replay thread is stopped";
  EXPECT_EQ(navigation->topViewController(), conversationScreen_);
}

TEST_F(SVVideoPreviewViewControllerTest, AnAnswerFromTheDrawingScreenIsSentInTheConversationBelow) {
  writeDocument("mediaCache/own.svpk");
  recording(88, "mediaCache/own.svpk", "h:1|k");
  auto viewer = openViewer();
  ASSERT_TRUE(viewer);
  touch->tapView(viewer->answerButton());
  rt::RunLoop::main().drain();
  auto drawing = std::dynamic_pointer_cast<SVGraffitiViewController>(navigation->topViewController());
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->className(), GraffitiScreenInputs::kClassName);
  EXPECT_EQ(drawing->type, 0);
  EXPECT_TRUE(drawing->previewImage);
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().root() / "tmp" / "track.jpg"));
  EXPECT_FALSE(boardOf(viewer)->bPreview()) << "the replay is held under the drawing screen";
  // The drawing screen holds its delegate weakly, so the lock also shows that the delegate is
  // still alive beneath it.
  auto delegate = drawing->delegate.lock();
  ASSERT_TRUE(delegate);

  std::vector<rt::Json> posted;
  // The callback keeps only notifications whose object is a boxed value. One with another object
  // would leave the list empty and fail the count below.
  rt::NotificationCenter::defaultCenter().addObserver(this, SVVideoPreviewViewController::kSendNotification, nullptr,
                                                      [&](const rt::Notification& n) {
                                                        if (auto b = std::dynamic_pointer_cast<SVBoxedValue>(n.object))
                                                          posted.push_back(b->value);
                                                      });
  writeDocument("answer.svpk");
  // 5500 milliseconds become 5 seconds: the rest is dropped, not rounded up to 6. The posted value
  // carries the type and the duration as strings, while the stored message has them as numbers.
  delegate->toSendGraffiti(*drawing, 5500, (rt::Home::shared().documents() / "answer.svpk").string());
  rt::RunLoop::main().drain();
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["type"], "3");
  EXPECT_EQ(posted[0]["duration"], "5");
  // Sending closes two screens, the drawing screen and the viewer under it.
  EXPECT_EQ(navigation->topViewController(), conversationScreen_) << "back to the conversation";
  auto last = std::dynamic_pointer_cast<MessageData>(conversationScreen_->chatDataArray->back());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->contentType, 3);
  EXPECT_EQ(last->chatMsgMediaInfo.lMediaDuration, 5);
  EXPECT_EQ(last->msgSendStatus, 3);
}

}  // namespace
