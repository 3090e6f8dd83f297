/*
 * Checks how the shared session plays a sound for a button: it binds the button, puts a progress
 * ring on it and runs a timer until the playback ends. Time comes from a manual clock, so a
 * two-second tone plays without waiting, and the main loop is drained after each step. The last
 * test checks the ring's angles without any sound.
 */
#include "english/session/SVKECSXYY.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "tests/platform/audio/Mp3Fixture.h"

namespace {

using namespace std::chrono_literals;

class SVKECSXYYPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  // Moving the clock and draining belong together: the new time makes work due, and the drain runs
  // what is queued on the main loop.
  static void advance(rt::Clock::Duration d) {
    rt::Clock::shared().advance(d);
    rt::RunLoop::main().drain();
  }

  // One session serves all the tests, so state from an earlier one may still be there; each test
  // starts with its own audio_Play.
  std::shared_ptr<SVKECSXYY> session = SVKECSXYY::shareSingleton();
  std::shared_ptr<ui::Button> first = ui::Button::create(ui::RectMake(0, 0, 40, 40));
  // Smaller than the first button, so the ring has to take on a new size when it moves.
  std::shared_ptr<ui::Button> second = ui::Button::create(ui::RectMake(0, 0, 32, 32));
  std::shared_ptr<ui::Image> playing = ui::Image::create(10, 10);
};

TEST_F(SVKECSXYYPlayerTest, OneRingFollowsThePlayingButtonAndTheTimerEndsWithThePlayback) {
  const std::string tone = mp3_fixture::toneMp3(2.0);
  ASSERT_TRUE(session->audio_Play(first, playing, tone));
  EXPECT_EQ(first->tag(), 1);
  EXPECT_EQ(first->imageForState(ui::ControlStateNormal), playing);
  auto ring = session->cirle();
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->superview(), first);
  EXPECT_FALSE(ring->isUserInteractionEnabled());
  EXPECT_TRUE(session->timerRunning());

  advance(1000ms);
  // One second of a two-second tone is half; the tolerance of 0.05 allows a tenth of a second
  // either way.
  EXPECT_NEAR(ring->progress(), 0.5, 0.05);

  // A second button takes the same ring; the first keeps its image.
  ASSERT_TRUE(session->audio_Play(second, playing, tone));
  EXPECT_EQ(session->cirle(), ring);
  EXPECT_EQ(ring->superview(), second);
  EXPECT_EQ(ring->frame(), second->bounds());
  EXPECT_EQ(first->imageForState(ui::ControlStateNormal), playing);

  session->status = 1;
  // The second tone began at one second and lasts two, so 2.5 seconds more takes it past its end.
  advance(2500ms);
  EXPECT_EQ(session->playButton(), nullptr);
  EXPECT_FALSE(session->timerRunning()) << "the progress timer ends with the playback";
  EXPECT_NE(second->imageForState(ui::ControlStateNormal), playing);
}

TEST_F(SVKECSXYYPlayerTest, AudioThatDoesNotDecodeFailsAndArmsNothing) {
  // Something is playing first, so the failure below must also clear the old player, its timer and
  // its button.
  ASSERT_TRUE(session->audio_Play(first, playing, mp3_fixture::toneMp3(2.0)));
  EXPECT_FALSE(session->audio_Play(second, playing, "not an mp3 at all"));
  EXPECT_EQ(session->myPlayer(), nullptr);
  EXPECT_FALSE(session->timerRunning());
  EXPECT_EQ(session->playButton(), nullptr);
  EXPECT_EQ(second->tag(), 0);
  EXPECT_EQ(second->imageForState(ui::ControlStateNormal), nullptr);
  // The ring object outlives the failed playback; it is only taken off its button.
  EXPECT_EQ(session->cirle()->superview(), nullptr);

  // Stopping while nothing plays only unbinds.
  session->audio_stop();
  EXPECT_EQ(session->playButton(), nullptr);
}

TEST(SVKECSmyCircleGeometry, TheArcStartsAtTheTopAndGrowsClockwise) {
  auto ring = ui::View::make<SVKECSmyCircle>(ui::RectMake(0, 0, 32, 32));
  EXPECT_DOUBLE_EQ(ring->lineWidth(), 5);
  ring->setProgress(0.25);
  EXPECT_NEAR(ring->endAngle(), 0, 1e-12);  // a quarter: from the top to the right-hand side
  ring->setProgress(1);
  // The angle is 2π times the progress, less the quarter turn that puts the start at the top: 2π -
  // π/2 = 1.5π.
  EXPECT_NEAR(ring->endAngle(), 1.5 * std::numbers::pi, 1e-12);
}

}  // namespace
