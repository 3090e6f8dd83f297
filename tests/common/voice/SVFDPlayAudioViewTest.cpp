/*
 * Checks the player button of a voice note: how it finds its sound, what it shows while playing,
 * and how players share one playing slot. A URL is fetched from the test server, while a plain
 * name is looked up in the upload folder. The manual clock moves playback on, and starting a
 * player takes the slot from the one that held it.
 */
#include "common/voice/SVFDPlayAudioView.h"

#include "request/transfer/SVFDHttpDownLoader.h"
#include "tests/common/voice/VoiceViewTestSupport.h"

namespace voice_test {
namespace {

class SVFDPlayAudioViewTest : public VoiceViewTest {
 protected:
  // A note of `seconds` served by the stand-in.
  std::string servedNote(const std::string& name, double seconds) {
    server->putResource("/voice/" + name, mp3_fixture::toneMp3(seconds));
    return server->endpoints().resourceBaseURL() + "/voice/" + name;
  }
  // A post player for a model object, shown in the root screen.
  std::shared_ptr<SVFDPlayAudioView> playerFor(const void* model, int type = SVFDPlayAudioView::kPostType) {
    auto player = SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(model, type);
    auto f = player->frame();
    f.origin = {0, 100};  // below the navigation bar, where a finger reaches it
    player->setFrame(f);
    root->view()->addSubview(player);
    return player;
  }
  // The button is enabled once the sound file is in place, so it serves as the sign that the
  // download has ended.
  bool loaded(const std::shared_ptr<SVFDPlayAudioView>& player) {
    return pumpUntil([&] { return player->btnPlay()->isEnabled(); });
  }
  static std::string title(const std::shared_ptr<SVFDPlayAudioView>& player) {
    return player->btnPlay()->currentTitle();
  }

  // Only the addresses count: a model's address is the key under which a player is looked up.
  int modelA = 0, modelB = 0;
};

TEST_F(SVFDPlayAudioViewTest, ANoteIsFetchedOnceAndShowsItsLengthWhenThePostGaveNone) {
  const std::string url = servedNote("a.mp3", 3.2);
  auto player = playerFor(&modelA);
  player->setUrl(url);
  EXPECT_FALSE(player->btnPlay()->isEnabled());
  // No duration was set, so the title reads 00 until the file arrives; its 3.2 s then show as 03.
  EXPECT_EQ(title(player), "语音 00\"");
  ASSERT_TRUE(loaded(player));
  EXPECT_EQ(title(player), "语音 03\"");

  // A second view of the same note finds the file: no second fetch.
  auto again = playerFor(&modelB);
  again->setDuration(3);
  again->setUrl(url);
  EXPECT_TRUE(again->btnPlay()->isEnabled());
  EXPECT_EQ(title(again), "语音 03\"");
  EXPECT_EQ(server->log().entriesFor("/voice/a.mp3").size(), 1u);
}

TEST_F(SVFDPlayAudioViewTest, PlayingAnimatesAndEndsAtTheNoteEnd) {
  auto player = playerFor(&modelA);
  player->setUrl(servedNote("a.mp3", 2));
  ASSERT_TRUE(loaded(player));
  touch->tapView(player->btnPlay());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(player->isPlaying());
  EXPECT_EQ(SVFDPlayAudioView::playingView(), player);
  // The picture index runs 1, 2, 3, 0. Four ticks make the 1.2 s noted below, so one tick is 0.3
  // s; moving a single tick at a time lets each picture be seen.
  const std::vector<std::pair<int, std::string>> frames = {{1, "svfd_audio_play1"}, {2, "svfd_audio_play2"},
                                                          {3, "svfd_audio_play3"}, {0, "svfd_audio_play0"}};
  for (const auto& [index, image] : frames) {
    advance(SVFDPlayAudioView::kTick);
    EXPECT_EQ(player->index(), index);
    EXPECT_EQ(player->frameImageName(player->index()), image);
  }
  EXPECT_EQ(title(player), "语音 01\"");  // 1.2 s in
  // This reaches 2.2 s, past the end of the 2 s note, so playback stops by itself. Picture 3 is
  // the resting one, and the title returns to the full length.
  advance(1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->index(), 3);
  EXPECT_EQ(title(player), "语音 02\"");
  EXPECT_EQ(SVFDPlayAudioView::playingView(), nullptr);
}

TEST_F(SVFDPlayAudioViewTest, StartingASecondNoteStopsTheFirstAndTheCellGetsThePlayingViewBack) {
  auto a = playerFor(&modelA);
  a->setUrl(servedNote("a.mp3", 4));
  auto b = playerFor(&modelB);
  b->setUrl(servedNote("b.mp3", 3));
  ASSERT_TRUE(loaded(a) && loaded(b));
  a->play();
  advance(0.6);
  // While a note plays, its model gets the same view back, so a rebuilt cell keeps its running
  // player. The note of model B is not playing yet, so that model gets another view.
  EXPECT_EQ(SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(&modelA, 0), a);
  EXPECT_NE(SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(&modelB, 0), b);
  b->play();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->index(), 3);
  EXPECT_EQ(title(a), "语音 04\"");
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(SVFDPlayAudioView::playingView(), b);
  EXPECT_NE(SVFDPlayAudioView::dequeueReusablePlayAudioViewWithIdentifier(&modelA, 0), a);

  SVFDPlayAudioView::clear();
  EXPECT_EQ(SVFDPlayAudioView::playingView(), nullptr);
}

TEST_F(SVFDPlayAudioViewTest, ANoteStillUploadingPlaysFromItsRecording) {
  writeMp3(uploads + "/rec-1", 2);
  auto player = playerFor(&modelA);
  // A bare name is resolved within setUrl, so the button is enabled right away and no loaded()
  // wait is needed.
  player->setUrl("rec-1");
  EXPECT_TRUE(player->btnPlay()->isEnabled());
  EXPECT_EQ(title(player), "语音 02\"");
  player->play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(toasts().empty());
}

TEST_F(SVFDPlayAudioViewTest, ANameReachingOutOfTheUploadFolderIsNotCopied) {
  // The file really exists, one level above the upload folder, so the disabled button comes from
  // the name and not from a missing file.
  writeMp3(uploads + "/../secret", 2);
  auto player = playerFor(&modelA);
  player->setUrl("../secret");
  EXPECT_FALSE(player->btnPlay()->isEnabled());
  EXPECT_TRUE(rt::Files::contentsOfDirectory(audios).valueOr({}).empty());
}

TEST_F(SVFDPlayAudioViewTest, AMissingOrBrokenFileShowsANoteAndPlaysNothing) {
  auto missing = playerFor(&modelA);
  missing->setUrl("none");
  missing->play();
  EXPECT_EQ(toasts(), std::vector<std::string>{SVFDPlayAudioView::kMissingFileText});
  EXPECT_FALSE(missing->isPlaying());

  ASSERT_TRUE(rt::Files::createFile(uploads + "/broken", "not a sound").ok());
  auto broken = playerFor(&modelB);
  broken->setUrl("broken");
  broken->play();
  EXPECT_FALSE(broken->isPlaying());
  EXPECT_EQ(broken->index(), 3);
  // The text from the missing file may still be on screen, so only the newest one is compared.
  EXPECT_EQ(toasts().back(), SVFDPlayAudioView::kPlayFailedText);
  EXPECT_EQ(SVFDPlayAudioView::playingView(), nullptr);
}

TEST_F(SVFDPlayAudioViewTest, TheNoticeRowPlayerUsesSmallImagesAndNeverATitle) {
  writeMp3(uploads + "/rec-2", 2);
  auto player = playerFor(&modelA, SVFDPlayAudioView::kNoticeType);
  EXPECT_EQ(player->viewType(), SVFDPlayAudioView::kNoticeType);
  EXPECT_EQ(player->frame().size.width, SVFDPlayAudioView::kNoticeWidth);
  player->setDuration(2);
  player->setUrl("rec-2");
  player->play();
  advance(SVFDPlayAudioView::kTick);
  EXPECT_EQ(player->frameImageName(player->index()), "svfd_audio_p1@2x");
  // A post player would show seconds here; this type leaves the title empty although a duration
  // was set.
  EXPECT_EQ(title(player), "");
  player->stop();
  EXPECT_EQ(title(player), "");
}

}  // namespace
}  // namespace voice_test
