/*
 * Runs audio::AudioPlayer over tones encoded in memory, on a shared clock that the tests move by
 * hand, so positions and finishes can be checked without waiting. Time passes through advance(),
 * which moves the clock and then drains the main run loop, where the finish reaches the delegate.
 * FinishRecorder counts those calls and keeps the last result. The last test has a second thread
 * work the same player while the main thread moves the time.
 */
#include "platform/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/platform/audio/Mp3Fixture.h"

namespace {

using namespace std::chrono_literals;

// Plain fields are enough because the finish is delivered on the main thread, which is also the
// one that reads them.
struct FinishRecorder : audio::AudioPlayerDelegate {
  void audioPlayerDidFinishPlaying(audio::AudioPlayer& /*player*/, bool successfully) override {
    ++finishes;
    lastSuccess = successfully;
  }
  int finishes = 0;
  bool lastSuccess = false;
};

class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  // The order matters: moving the clock makes a finish due, and the drain then delivers it.
  // Drained first, that finish would wait for the next call.
  static void advance(rt::Clock::Duration d) {
    rt::Clock::shared().advance(d);
    rt::RunLoop::main().drain();
  }
};

TEST_F(AudioPlayerTest, DecodesTheMp3AndKnowsItsLength) {
  auto player = audio::AudioPlayer::initWithData(mp3_fixture::toneMp3(2.0));
  ASSERT_TRUE(player.ok()) << player.status().toString();
  EXPECT_EQ((*player)->sampleRate(), 16000);
  EXPECT_EQ((*player)->channels(), 1);
  // LAME adds encoder delay and padding: the decoded tone is a little longer.
  EXPECT_NEAR((*player)->duration(), 2.0, 0.15);
  EXPECT_FALSE((*player)->isPlaying());
  EXPECT_EQ((*player)->currentTime(), 0);
}

TEST_F(AudioPlayerTest, DataThatIsNoMp3MakesNoPlayer) {
  for (const std::string& bytes : {std::string(), std::string("RIFF....WAVEfmt "), std::string(4096, '\0')}) {
    auto player = audio::AudioPlayer::initWithData(bytes);
    // The size printed on failure tells the cases apart: 0, 16 or 4096 bytes.
    EXPECT_FALSE(player.ok()) << bytes.size();
    EXPECT_EQ(player.status().domain(), audio::AudioPlayer::kErrorDomain);
  }
  EXPECT_FALSE(audio::AudioPlayer::initWithContentsOfFile("/no/such/voice").ok());
}

TEST_F(AudioPlayerTest, PositionFollowsTheClockStopKeepsItAndPlayResumes) {
  auto made = audio::AudioPlayer::initWithData(mp3_fixture::toneMp3(3.0));
  ASSERT_TRUE(made.ok());
  auto player = *made;
  auto recorder = std::make_shared<FinishRecorder>();
  player->setDelegate(recorder);

  player->play();
  EXPECT_TRUE(player->isPlaying());
  advance(1200ms);
  EXPECT_NEAR(player->currentTime(), 1.2, 1e-6);
  player->stop();
  advance(5s);  // stopped: no progress and no finish
  EXPECT_NEAR(player->currentTime(), 1.2, 1e-6);
  EXPECT_EQ(recorder->finishes, 0);

  player->play();
  advance(1s);
  // 1.2 s kept by the stop plus 1 s played; the 5 s spent stopped add nothing.
  EXPECT_NEAR(player->currentTime(), 2.2, 1e-6);
  // From 2.2 s this would lead to 7.2 s, far past the end of a tone of about 3 s, so the position
  // is held at the duration and one finish arrives.
  advance(5s);
  EXPECT_EQ(recorder->finishes, 1);
  EXPECT_TRUE(recorder->lastSuccess);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->currentTime(), player->duration());

  // Played to the end, a new play starts from the beginning.
  player->play();
  advance(500ms);
  EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
}

TEST_F(AudioPlayerTest, AReleasedPlayerCallsNoDelegate) {
  auto recorder = std::make_shared<FinishRecorder>();
  {
    // The block holds the player's only shared pointer here, so the player goes away at the
    // closing brace while still playing. The 2 s after it pass the 0.5 s end, where a leftover
    // finish would be counted.
    auto player = *audio::AudioPlayer::initWithData(mp3_fixture::toneMp3(0.5));
    player->setDelegate(recorder);
    player->play();
  }
  advance(2s);
  EXPECT_EQ(recorder->finishes, 0);
}

TEST_F(AudioPlayerTest, VolumeStaysWithinZeroAndOne) {
  auto player = *audio::AudioPlayer::initWithData(mp3_fixture::toneMp3(0.5));
  EXPECT_EQ(player->volume(), 1.0F);
  // Values outside the range go to the nearer bound: 1.5 to 1 and -0.1 to 0. NaN compares false
  // with both bounds, so it needs its own row, and it must end as 0.
  const struct {
    float set;
    float expected;
  } cases[] = {{0.25F, 0.25F}, {0.0F, 0.0F}, {1.0F, 1.0F}, {1.5F, 1.0F}, {-0.1F, 0.0F},
               {std::numeric_limits<float>::quiet_NaN(), 0.0F}};
  for (const auto& c : cases) {
    player->setVolume(c.set);
    EXPECT_EQ(player->volume(), c.expected) << c.set;
  }
}

// The drawing board plays, pauses and reads the position on its replay thread
// while the main thread delivers the finish: no call may tear the state (run
// under the sanitizers, a race shows here).
TEST_F(AudioPlayerTest, AnotherThreadMayPlayPauseAndReadWhileTheMainThreadFinishes) {
  auto player = *audio::AudioPlayer::initWithData(mp3_fixture::toneMp3(1.0));
  auto recorder = std::make_shared<FinishRecorder>();
  player->setDelegate(recorder);
  player->play();
  std::atomic<bool> done{false};
  std::atomic<bool> sane{true};
  // The main thread waits for the first full round, so the clock starts moving only once the other
  // thread is really at work.
  std::atomic<int> rounds{0};
  std::thread other([&] {
    for (; !done; ++rounds) {
      const double t = player->currentTime();
      // Written as a negated range so that a NaN, which fails both comparisons, also counts as a
      // bad position.
      if (!(t >= 0 && t <= player->duration())) sane = false;
      player->setVolume(0.5F);
      player->pause();
      player->play();
    }
  });
  while (rounds == 0) std::this_thread::yield();
  // 100 steps of 20 ms make 2 s, about twice the tone, in steps small enough for the other
  // thread's calls to fall between them.
  for (int i = 0; i < 100; ++i) advance(20ms);
  done = true;
  // A round ends with play(), so after the join the player is playing and the last advance can
  // bring it to its end.
  other.join();
  EXPECT_TRUE(sane);
  EXPECT_EQ(player->volume(), 0.5F);
  // The other thread kept restarting the play; left alone it reaches its end.
  advance(2s);
  // How many finishes came earlier depends on how the threads interleaved, so only a minimum is
  // certain.
  EXPECT_GE(recorder->finishes, 1);
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
