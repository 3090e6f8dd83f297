#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/Mp3Stream.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tests/platform/media/DiskAudio.h"
#include "tests/support/Bounds.h"
#include "tests/support/TestHome.h"

namespace {

std::vector<std::int16_t> decoded(const std::string& bytes) {
  auto stream = audio::Mp3Stream::open(std::make_shared<const std::string>(bytes)).value();
  std::vector<std::int16_t> all(static_cast<std::size_t>(stream->frameCount() * stream->channels()));
  std::size_t at = 0;
  for (;;) {
    auto got = stream->read(all.data() + at, all.size() - at);
    if (!got.ok() || *got == 0) break;
    at += *got;
  }
  all.resize(at);
  return all;
}

class AudioPlayerSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  disk_audio::DiskAudio disk{testing_support::currentTestHome()};
};

// Played on a device, the samples that reach it are the decoded MP3's, in
// full and in order, while the player never holds more than one of the
// device's buffers of PCM however long the file.
TEST_F(AudioPlayerSoundTest, TheDeviceGetsTheDecodedSamplesAndThePlayerHoldsOneBuffer) {
  const std::string bytes = mp3_fixture::toneMp3(120.0);
  auto made = audio::AudioPlayer::initWithData(bytes);
  ASSERT_TRUE(made.ok()) << made.status().toString();
  auto player = *made;
  ASSERT_TRUE(player->play());
  ASSERT_TRUE(player->isSounding());
  ASSERT_TRUE(player->waitUntilSounded(std::chrono::seconds(30)));
  EXPECT_TRUE(player->decodeError().ok()) << player->decodeError().toString();
  // The position follows the clock, not the device.
  EXPECT_EQ(player->currentTime(), 0);
  EXPECT_NEAR(player->duration(), 120.0, 0.15);
  EXPECT_LE(player->bufferedFramesPeak() * sizeof(std::int16_t), audio::Mp3Stream::kChunkBytes);
  EXPECT_GT(player->bufferedFramesPeak(), 0U);
  player->stop();

  const auto expected = disk_audio::fromFirstSound(decoded(bytes));
  const auto written = disk_audio::fromFirstSound(disk.written());
  ASSERT_GE(written.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "sample " << i;
  for (std::size_t i = expected.size(); i < written.size(); ++i) ASSERT_EQ(written[i], 0) << "after the end, " << i;
}

// A play that starts later in the file sends the samples from there, at the
// volume (the decoder starts again at the seek, so the last bit may differ).
TEST_F(AudioPlayerSoundTest, ThePositionAndTheVolumeReachTheDevice) {
  const std::string bytes = mp3_fixture::toneMp3(3.0);
  auto player = *audio::AudioPlayer::initWithData(bytes);
  player->setCurrentTime(1.0);
  player->setVolume(0.5F);
  ASSERT_TRUE(player->play());
  ASSERT_TRUE(player->waitUntilSounded(testing_support::kBound));
  player->stop();
  const auto all = decoded(bytes);
  const auto written = disk_audio::fromFirstSound(disk.written());
  std::size_t from = 16000;
  while (from < all.size() && std::lround(all[from] * 0.5) == 0) ++from;
  ASSERT_GE(written.size(), all.size() - from);
  for (std::size_t i = 0; i < all.size() - from; ++i)
    ASSERT_NEAR(written[i], std::lround(all[from + i] * 0.5), 2) << "sample " << i;
}

}  // namespace
