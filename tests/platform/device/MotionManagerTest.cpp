/*
 * Plays scripted accelerometer samples against a manually driven clock and checks when they reach
 * the main queue. The fixture switches the clock to manual, moves it in small steps with a drain
 * after each, and restores the shared state afterwards.
 */
#include "platform/device/MotionManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

using namespace std::chrono_literals;

class MotionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  // Work still queued is run before the singletons are reset, so it does not run after the state
  // it may use is gone.
  void TearDown() override {
    rt::RunLoop::main().drain();
    rt::Clock::shared().setManual(false);
    rt::Singletons::resetAll();
  }
  // Advances the clock by `d` in steps of 1 ms, running what fell due on the main queue.
  static void pass(rt::Clock::Duration d) {
    // Draining after each millisecond lets an update schedule its successor at the right time,
    // where one large jump would pass several due times before anything ran.
    for (auto left = d; left > rt::Clock::Duration::zero(); left -= 1ms) {
      rt::Clock::shared().advance(1ms);
      rt::RunLoop::main().drain();
    }
  }
};

TEST_F(MotionManagerTest, ScriptedSamplesComeOnePerIntervalThenThePhoneLiesStill) {
  device::MotionManager::script({device::Acceleration{2.5, 0, 0}, std::nullopt, device::Acceleration{0, -3, 0}});
  auto motion = device::MotionManager::create();
  // An interval of 0.02 s is 20 ms: nothing has come at 19 ms, the first sample comes at 20, the
  // third by 60, and at 80 the phone lies still.
  motion->setAccelerometerUpdateInterval(0.02);
  std::vector<device::MotionManager::Sample> got;
  motion->startAccelerometerUpdatesToQueue(rt::mainQueue(), [&](const auto& sample) { got.push_back(sample); });
  EXPECT_TRUE(motion->isAccelerometerActive());
  pass(19ms);
  EXPECT_TRUE(got.empty());
  pass(1ms);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->x, 2.5);
  pass(40ms);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(got[1].has_value()) << "a sample without data";
  EXPECT_EQ(got[2]->y, -3);
  pass(20ms);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[3]->z, -1) << "lying still once the script is used up";
  EXPECT_EQ(device::MotionManager::scriptedLeft(), 0u);

  motion->stopAccelerometerUpdates();
  EXPECT_FALSE(motion->isAccelerometerActive());
  // Five more intervals pass, so an update that was still running would show up in the count.
  pass(100ms);
  EXPECT_EQ(got.size(), 4u);
}

TEST_F(MotionManagerTest, AResetForgetsTheScript) {
  device::MotionManager::script({device::Acceleration{}, device::Acceleration{}});
  rt::Singletons::resetAll();
  EXPECT_EQ(device::MotionManager::scriptedLeft(), 0u);
}

}  // namespace
