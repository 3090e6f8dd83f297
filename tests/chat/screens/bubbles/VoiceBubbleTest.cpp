// The voice bubble and the shared player: real MP3 files made with LAME,
// played by the audio player stand-in on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/SVChatVoice.h"
#include "chat/screens/bubbles/VoiceSingle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"
#include "tests/platform/audio/Mp3Fixture.h"

namespace {

using bubble_test::BubbleTest;
using namespace std::chrono_literals;

// Taps voice bubbles and reads the outcome from the VoiceSingle singleton, which holds the player,
// the overlay and the last path for whichever bubble plays. A test puts a message, and usually its
// MP3, under mediaCache, builds the bubble, taps it and moves the manual clock, so positions in
// the voice are exact. The tap and advance helpers drain the main run loop afterwards, because
// queued work has to run before the state is read.
class VoiceBubbleTest : public BubbleTest {
 protected:
  void SetUp() override {
    BubbleTest::SetUp();
    // writeVoice and the undecodable-file test write straight into this directory.
    std::filesystem::create_directories(rt::Home::shared().documents() / "mediaCache");
    // From here time passes only through advance(), so a voice cannot run on between two
    // expectations.
    rt::Clock::shared().setManual(true);
  }
  // A voice message whose file (seconds long) is on disk unless `missing`.
  std::shared_ptr<MessageData> voice(const std::string& name, double seconds, bool fromSelf, bool missing = false) {
    // The length is cut to whole seconds behind a fixed "00:0", so 4 gives "00:04"; keep `seconds`
    // below 10 or the text gets a digit too many.
    auto m = message(2, fromSelf, "00:0" + std::to_string(static_cast<int>(seconds)));
    m->chatMsgMediaInfo = mediaModel("mediaCache/" + name, "127.0.0.1:9|" + name, static_cast<int64_t>(seconds));
    if (!missing) writeVoice(name, seconds);
    return m;
  }
  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
  // calling test still runs on.
  static void writeVoice(const std::string& name, double seconds) {
    const auto path = rt::Home::shared().documents() / "mediaCache" / name;
    ASSERT_TRUE(rt::Files::writeAtomically(path, mp3_fixture::toneMp3(seconds)).ok());
  }
  void tapBalloon(const std::shared_ptr<SVChatVoice>& view) {
    touch->tapView(view->bubble());
    rt::RunLoop::main().drain();
  }
  static void advance(rt::Clock::Duration d) {
    rt::Clock::shared().advance(d);
    rt::RunLoop::main().drain();
  }
  // Takes the first label among the overlay's direct subviews. The bracketed answers let a failed
  // comparison tell a missing overlay from one without a label.
  static std::string overlayTime() {
    auto& single = VoiceSingle::singleObject();
    if (!single.imageView) return "<none>";
    for (const auto& sub : single.imageView->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return "<no label>";
  }
};

TEST_F(VoiceBubbleTest, TapPlaysStopsAndResumesWithTheOverlayCounting) {
  auto m = voice("a", 4, true);
  auto view = build<SVChatVoice>(m);
  tapBalloon(view);
  auto& single = VoiceSingle::singleObject();
  ASSERT_TRUE(single.voicePlay);
  EXPECT_TRUE(single.voicePlay->isPlaying());
  EXPECT_EQ(single.lastPath, view->voicePath());
  ASSERT_TRUE(single.imageView);
  EXPECT_EQ(single.imageView->superview(), view);
  EXPECT_EQ(single.imageView->frame(), view->bubble()->frame());

  advance(1300ms);
  // The label drops the fraction: 1.3 s reads "00:01", and 2.3 s below reads "00:02".
  EXPECT_EQ(overlayTime(), "00:01");
  advance(1000ms);
  EXPECT_EQ(overlayTime(), "00:02");

  // A tap on the playing voice stops it, the label frozen at the whole seconds.
  tapBalloon(view);
  EXPECT_FALSE(single.voicePlay->isPlaying());
  const double at = single.voicePlay->currentTime();
  // From 2.3 s, three more seconds would pass the end of the 4 s voice, so an unchanged position
  // and label prove that it really stopped.
  advance(3s);
  EXPECT_EQ(overlayTime(), "00:02");
  EXPECT_EQ(single.voicePlay->currentTime(), at);

  // The next tap resumes there; the end removes the overlay and the state.
  tapBalloon(view);
  EXPECT_TRUE(single.voicePlay->isPlaying());
  // Resuming at 2.3 s gives 3.3 s here, hence "00:03"; the next 3 s run past the end at 4 s and
  // trigger the clean-up.
  advance(1s);
  EXPECT_EQ(overlayTime(), "00:03");
  advance(3s);
  EXPECT_FALSE(single.imageView);
  EXPECT_FALSE(single.voicePlay);
  EXPECT_EQ(single.lastPath, "");
}

TEST_F(VoiceBubbleTest, StartingAnotherVoiceStopsTheFirstAndMovesTheOverlay) {
  auto a = build<SVChatVoice>(voice("a", 5, false));
  auto b = build<SVChatVoice>(voice("b", 5, false));
  tapBalloon(a);
  auto& single = VoiceSingle::singleObject();
  // A copy, not a reference, so it still names A's player once single.voicePlay has been replaced
  // by B's.
  auto first = single.voicePlay;
  advance(2s);
  tapBalloon(b);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_NE(single.voicePlay, first);
  EXPECT_EQ(single.imageView->superview(), b);
  EXPECT_EQ(single.lastPath, b->voicePath());
  // Back to A: it starts from the beginning.
  tapBalloon(a);
  // A had reached 2 s before B took over. Switching voices loses that position, unlike stopping
  // and resuming the same one.
  EXPECT_EQ(single.voicePlay->currentTime(), 0);
  EXPECT_EQ(single.imageView->superview(), a);
}

TEST_F(VoiceBubbleTest, RebuiltBubbleOfThePlayingVoiceTakesTheOverlayBack) {
  auto m = voice("a", 4, false);
  auto view = build<SVChatVoice>(m);
  tapBalloon(view);
  view->removeFromSuperview();
  // Built from the same message while its voice is still playing; no second tap is made, so
  // building alone has to move the overlay over.
  auto again = build<SVChatVoice>(m);
  EXPECT_EQ(VoiceSingle::singleObject().imageView->superview(), again);
  advance(1300ms);
  EXPECT_EQ(overlayTime(), "00:01");
}

TEST_F(VoiceBubbleTest, MissingReceivedVoiceIsFetchedThenPlays) {
  auto m = voice("late", 3, false, /*missing=*/true);
  m->msgType = 1001;
  auto view = build<SVChatVoice>(m);
  tapBalloon(view);
  // The unread mark goes at once, whatever the download does.
  EXPECT_EQ(m->isRead, 1);
  EXPECT_FALSE(view->statusView()->superview());
  auto& single = VoiceSingle::singleObject();
  ASSERT_EQ(files->full.size(), 1u);
  // The recorded request is kept because the same object is handed to succeed() later to finish
  // the download.
  auto request = std::dynamic_pointer_cast<SVMediaChatMessageModel>(files->full[0]);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->contextType, 2);
  EXPECT_EQ(request->mediaName, "mediaCache/late");
  EXPECT_EQ(request->mediaURL, "127.0.0.1:9|late");
  EXPECT_EQ(request->uniqueID, static_cast<uint64_t>(m->autoID));
  EXPECT_EQ(request->fromUserID, 4242);
  EXPECT_EQ(request->toUserID(), own);
  EXPECT_EQ(request->appID, 2001u);
  EXPECT_EQ(request->appPWD, "804172");
  // The path counts as downloading while there is still no player; this is the state in which the
  // second tap must not add another request.
  EXPECT_TRUE(single.isDownloading(view->voicePath()));
  EXPECT_FALSE(single.voicePlay);
  // While it loads, further taps do nothing.
  tapBalloon(view);
  EXPECT_EQ(files->full.size(), 1u);

  // The file has to be on disk before the success is reported, since playback then starts without
  // another tap.
  writeVoice("late", 3);
  files->succeed(request);
  EXPECT_FALSE(single.isDownloading(view->voicePath()));
  ASSERT_TRUE(single.voicePlay);
  EXPECT_TRUE(single.voicePlay->isPlaying());
  advance(1300ms);
  EXPECT_EQ(overlayTime(), "00:01");
}

TEST_F(VoiceBubbleTest, UndecodableFileGivesNoPlayerAndTheOverlayGoesAtTheFirstUpdate) {
  // `missing` only keeps the helper from writing a real MP3. The next line puts plain text at that
  // path, so the file exists and no download is asked for.
  auto m = voice("broken", 3, true, /*missing=*/true);
  ASSERT_TRUE(rt::Files::writeAtomically(rt::Home::shared().documents() / "mediaCache/broken", "not an mp3").ok());
  auto view = build<SVChatVoice>(m);
  tapBalloon(view);
  auto& single = VoiceSingle::singleObject();
  EXPECT_FALSE(single.voicePlay);
  EXPECT_TRUE(single.imageView);
  EXPECT_TRUE(files->full.empty());
  // The overlay goes up with the tap even though no player could be made; 300 ms is enough for its
  // first update to find that out and clear the path as well.
  advance(300ms);
  EXPECT_FALSE(single.imageView);
  EXPECT_EQ(single.lastPath, "");
}

TEST_F(VoiceBubbleTest, StopNoticeStopsThePlayerAndLongPressOffersDelete) {
  auto view = build<SVChatVoice>(voice("a", 4, true));
  tapBalloon(view);
  rt::NotificationCenter::defaultCenter().postNotificationName(SVChatVoice::kStopNotification);
  // The notice ends the playing but leaves the player in place, which is why it can still be asked
  // here.
  EXPECT_FALSE(VoiceSingle::singleObject().voicePlay->isPlaying());

  // Converting to a null view gives window coordinates, so the press lands on the balloon wherever
  // the bubble sits.
  touch->longPress(view->bubble()->convertPointToView({10, 10}, nullptr), 0.5);
  rt::RunLoop::main().drain();
  auto& menu = ui::MenuController::sharedMenuController();
  EXPECT_TRUE(menu.isMenuVisible());
  ASSERT_EQ(menu.menuItems().size(), 1u);
  EXPECT_EQ(menu.menuItems()[0].title, "删除");
  std::shared_ptr<rt::Object> deleted;
  // The block writes to a local variable by reference, so the observer must be removed before the
  // test returns. Only EXPECT checks stand in between, so a failure cannot skip the removal.
  rt::NotificationCenter::defaultCenter().addObserver(this, SVChatContentBaseView::kDeleteNotification, nullptr,
                                                      [&](const rt::Notification& n) { deleted = n.object; });
  EXPECT_TRUE(menu.tapMenuItem("删除"));
  EXPECT_EQ(deleted, view->message());
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
