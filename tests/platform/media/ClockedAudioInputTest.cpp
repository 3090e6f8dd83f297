/*
 * Drives an audio input with a clock that moves only when a test advances it, so the number of
 * frames due is exact. The input's callback appends to a CaptureLog on another thread, and the
 * test either waits there for a number of frames or calls pause() or stop() and then reads the
 * count. Only whole buffers are handed over; what is left of a buffer is carried across a pause.
 * The fixture makes the clock manual before any input exists.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/support/Bounds.h"

namespace {

// What an input handed over, in order, and on which queue.
struct CaptureLog {
  // Guards samples and lengths, which the callback fills while the test thread waits or counts.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int16_t> samples;
  std::vector<std::size_t> lengths;
  bool offQueue = false;

  // The function keeps a pointer to this log, so the log has to outlive the input; the tests
  // declare it first for that reason.
  media::AudioInput::BufferCallback callback() {
    return [this](const uint8_t* bytes, std::size_t length) {
      std::lock_guard lock(mutex);
      const auto* s = reinterpret_cast<const int16_t*>(bytes);
      // The length is in bytes and a sample takes two: a buffer of 4000 bytes adds 2000 samples,
      // which in mono are 2000 frames.
      samples.insert(samples.end(), s, s + length / 2);
      lengths.push_back(length);
      changed.notify_all();
    };
  }
  bool waitForFrames(std::size_t frames) {
    std::unique_lock lock(mutex);
    // Gives up after the bound and returns false, so a missing buffer fails the test and does not
    // hang it.
    return changed.wait_for(lock, testing_support::kBound, [&] { return samples.size() >= frames; });
  }
  std::size_t frames() {
    std::lock_guard lock(mutex);
    return samples.size();
  }
};

class ClockedAudioInputTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }

  std::shared_ptr<media::AudioInput> makeInput(CaptureLog& log, std::size_t bufferBytes = 4000) {
    auto input = media::AudioInput::newInput(format_, bufferBytes, log.callback());
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(input.ok()) << input.status().toString();
    return input.ok() ? input.value() : nullptr;
  }

  media::PcmFormat format_;  // 22050 Hz mono 16-bit
};

TEST_F(ClockedAudioInputTest, DeliversWholeBuffersAtTheRealRateOfTheClock) {
  media::AudioInput::setSourceMaker(
      [](const media::PcmFormat& f) { return std::make_unique<media::ToneSource>(1000, 0.5, f.sampleRate); });
  CaptureLog log;
  auto input = makeInput(log);
  ASSERT_TRUE(input->start().ok());

  rt::Clock::shared().advance(rt::seconds(1));
  // One second is 22050 frames: eleven whole buffers of 2000 frames.
  ASSERT_TRUE(log.waitForFrames(22000));
  // The first second left 50 frames over. 0.0907 s adds 1999 whole ones, enough for the twelfth
  // buffer, with 49 remaining.
  rt::Clock::shared().advance(rt::seconds(0.0907));  // 2000 more frames fall due at 1.0884 s
  ASSERT_TRUE(log.waitForFrames(24000));
  input->stop();
  // The 49 frames of the unfinished buffer are not handed over by stop().
  EXPECT_EQ(log.frames(), 24000u);
  for (std::size_t length : log.lengths) EXPECT_EQ(length, 4000u);

  // The samples are the tone's, unbroken from one buffer to the next.
  media::ToneSource reference(1000, 0.5, 22050);
  // One uninterrupted read of an equal tone. A sample lost or repeated where two buffers meet
  // would shift the rest and break the comparison.
  std::vector<int16_t> expected(24000);
  reference.read(expected.data(), expected.size());
  EXPECT_EQ(log.samples, expected);
}

TEST_F(ClockedAudioInputTest, PauseRecordsNoTimeAndStopEndsDelivery) {
  CaptureLog log;
  auto input = makeInput(log);
  ASSERT_TRUE(input->start().ok());
  rt::Clock::shared().advance(rt::seconds(0.5));  // 11025 frames: five buffers
  input->pause();                                 // hands over what was due
  // No wait is needed before counting, since pause() returns after the due buffers were delivered.
  EXPECT_EQ(log.frames(), 10000u);

  rt::Clock::shared().advance(rt::seconds(10));  // paused: nothing is recorded
  // Starting and pausing at once shows whether the ten seconds were counted: they would have made
  // 220500 frames due.
  ASSERT_TRUE(input->start().ok());
  input->pause();
  EXPECT_EQ(log.frames(), 10000u);

  ASSERT_TRUE(input->start().ok());
  // 1025 frames were left over before the pause; 975 more complete the sixth buffer.
  rt::Clock::shared().advance(rt::seconds(975.0 / 22050));
  input->stop();
  EXPECT_EQ(log.frames(), 12000u);

  rt::Clock::shared().advance(rt::seconds(5));
  input->pause();  // a sync point on the input's queue
  EXPECT_EQ(log.frames(), 12000u);
  // A stop is final, unlike a pause.
  EXPECT_FALSE(input->start().ok());
}

TEST_F(ClockedAudioInputTest, MetersThePeakOfTheLastBuffer) {
  double amplitude = 0.5;
  // The maker holds amplitude by reference, so changing the variable further down changes the tone
  // of the next input.
  media::AudioInput::setSourceMaker([&amplitude](const media::PcmFormat& f) {
    return std::make_unique<media::ToneSource>(500, amplitude, f.sampleRate);
  });
  CaptureLog loud;
  auto input = makeInput(loud);
  EXPECT_EQ(input->peakPower(), 0.0f);
  ASSERT_TRUE(input->start().ok());
  // 0.2 s is 4410 frames, which is two whole buffers.
  rt::Clock::shared().advance(rt::seconds(0.2));
  ASSERT_TRUE(loud.waitForFrames(4000));
  EXPECT_NEAR(input->peakPower(), 0.5, 0.01);
  input->pause();
  // The meter falls back to zero on a pause and does not keep the last peak.
  EXPECT_EQ(input->peakPower(), 0.0f);
  input->stop();

  amplitude = 0;
  CaptureLog quiet;
  auto silent = makeInput(quiet);
  ASSERT_TRUE(silent->start().ok());
  rt::Clock::shared().advance(rt::seconds(0.2));
  ASSERT_TRUE(quiet.waitForFrames(4000));
  EXPECT_EQ(silent->peakPower(), 0.0f);
  silent->stop();
}

TEST_F(ClockedAudioInputTest, RefusesWithoutAMicrophoneOrForAFormatItCannotRecord) {
  CaptureLog log;
  media::AudioInput::setHasAudioInput(false);
  EXPECT_FALSE(media::AudioInput::hasAudioInput());
  // Without a microphone an input can still be made; it is start() that refuses, with code 1.
  auto input = makeInput(log);
  const auto status = input->start();
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.code(), 1);

  media::PcmFormat stereo;
  stereo.channels = 2;
  EXPECT_EQ(media::AudioInput::newInput(stereo, 4000, log.callback()).status().code(), 2);
  // One byte can't hold even a single 16-bit sample.
  EXPECT_EQ(media::AudioInput::newInput(format_, 1, log.callback()).status().code(), 3);
}

TEST(AudioSessionTest, KeepsWhatItIsToldUntilAReset) {
  auto& session = media::AudioSession::sharedInstance();
  // Expects the default category, so it needs a session that no earlier test has left changed.
  EXPECT_EQ(session.category(), media::kAudioSessionCategorySoloAmbient);
  session.setActive(true);
  session.setCategory(media::kAudioSessionCategoryPlayAndRecord);
  EXPECT_TRUE(session.isActive());
  EXPECT_EQ(session.category(), "AVAudioSessionCategoryPlayAndRecord");
}

}  // namespace
