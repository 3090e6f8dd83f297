/*
 * Plays a generated two-second tone through the shared audio component and checks where playback
 * stands after stopping, pausing and reaching the end. Time is manual: advance() moves the clock
 * and then drains the main run loop, and the delegate's count shows how often the end was
 * reported. The component is a shared instance, so each test loads its own source with
 * initPlayingComponent before playing.
 */
#include "english/audio/SVKESPlayComponent.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/english/audio/AudioFileServer.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tests/support/TestHome.h"

namespace {

// Counting the reports, rather than setting a flag, lets a test notice an end that is told twice.
struct Completions : SVPlayDelegate {
  int count = 0;
  void playComplete() override { ++count; }
};

class SVKESPlayComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    file_ = (testing_support::currentTestHome() / "tone.mp3").string();
    std::ofstream(file_, std::ios::binary) << mp3_;
  }
  // Moves the manual clock and drains the main loop, so that work that came due has run before the
  // next expectation. The cast cuts to whole milliseconds: 0.5 becomes 500.
  void advance(double seconds) {
    rt::Clock::shared().advance(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    rt::RunLoop::main().drain();
  }

  std::string mp3_ = mp3_fixture::toneMp3(2.0);
  std::string file_;
  std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
};

TEST_F(SVKESPlayComponentTest, StopResumesWhilePauseStartsOverAndTheEndRewinds) {
  auto component = SVKESPlayComponent::sharedVideoPlayer();
  component->initPlayingComponent(file_, completions_);
  ASSERT_TRUE(component->audioData());
  component->playAudio();
  auto first = component->myPlayer();
  ASSERT_TRUE(first && first->isPlaying());
  advance(0.5);

  component->stopAudio();  // resumes where it stood
  EXPECT_TRUE(component->isPause());
  component->playAudio();
  EXPECT_EQ(component->myPlayer(), first);
  EXPECT_NEAR(first->currentTime(), 0.5, 0.05);

  component->pauseAudio();  // starts over with a new player
  component->playAudio();
  EXPECT_NE(component->myPlayer(), first);
  EXPECT_NEAR(component->myPlayer()->currentTime(), 0.0, 0.01);

  // A resumed player still tells its end, and the next play starts again.
  component->stopAudio();
  component->playAudio();
  auto player = component->myPlayer();
  // The player stands near 0 of a 2.0 s tone, so 2.5 s passes its end once and the count goes from
  // 0 to 1. The next play reuses this player from the start, and a second 2.5 s makes it 2.
  advance(2.5);
  EXPECT_EQ(completions_->count, 1);
  EXPECT_FALSE(player->isPlaying());
  component->playAudio();
  EXPECT_EQ(component->myPlayer(), player);
  EXPECT_TRUE(player->isPlaying());
  advance(2.5);
  EXPECT_EQ(completions_->count, 2);
}

TEST_F(SVKESPlayComponentTest, TakesAudioFromAFileOrA200ReplyOnly) {
  english_audio_testing::AudioFileServer server(mp3_);
  struct Case {
    std::string source;
    bool audio;
  } cases[] = {
      {file_, true},
      {server.url("/tone.mp3"), true},
      {server.url("/missing.mp3"), false},  // the error page is no audio
      {"http://127.0.0.1:1/nothing.mp3", false},
      {"", false},
  };
  auto component = SVKESPlayComponent::sharedVideoPlayer();
  for (const auto& c : cases) {
    component->initPlayingComponent(c.source, completions_);
    EXPECT_EQ(component->audioData().has_value(), c.audio) << c.source;
    component->playAudio();
    EXPECT_EQ(component->myPlayer() != nullptr, c.audio) << c.source;
    // The component is shared by the cases, so play is ended here before the next source is
    // loaded; the null player expected for a bad source must not be one left from the case before.
    component->pauseAudio();
  }
  // Two of the five sources name this server, the tone and the missing page. A count of two
  // therefore also shows that playAudio does not fetch the source again.
  EXPECT_EQ(server.hits, 2);
}

}  // namespace
