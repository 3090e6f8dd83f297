/*
 * Feeds generated 16 kHz tones to the MP3 converter, then decodes the written file to judge its
 * length and loudness. A converter gets its path first, then start, the chunks and stop, and the
 * tests read the file only after stop has returned. Lengths may be off by less than one MP3 frame
 * of 576 samples.
 */
#include "common/voice/PCMToMP3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/media/ToneSource.h"
#include "platform/runtime/app/Home.h"
#include "tests/common/voice/Mp3Decoding.h"

namespace {

namespace fs = std::filesystem;
using voice_testing::decodeMp3;
using voice_testing::kMp3Frame;



// PCM bytes of `frames` samples of a 16 kHz tone.
std::vector<uint8_t> tonePcm(media::ToneSource& tone, std::size_t frames) {
  std::vector<int16_t> samples(frames);
  tone.read(samples.data(), frames);
  // The bytes are the samples in the machine's own byte order, two for each sample.
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
  return {bytes, bytes + frames * 2};
}

class PCMToMP3Test : public ::testing::Test {
 protected:
  std::string path(const std::string& name) { return (rt::Home::shared().documents() / name).string(); }
  media::ToneSource tone_{700, 0.5, 16000};
};

TEST_F(PCMToMP3Test, EncodesEveryChunkAddedAfterTheFirstStart) {
  auto converter = PCMToMP3::create();
  converter->setFilePath(path("read.mp3"));
  // These 8000 samples are half a second. If they were kept, the file would last 2.5 seconds and
  // miss the length check below.
  converter->addData(tonePcm(tone_, 8000));  // before the first start: dropped
  // The speech kit's order: start before every buffer, then the buffer.
  for (int i = 0; i < 20; ++i) {
    // Starting a running converter must not begin the file anew: all 20 chunks of 1600 samples,
    // 32,000 or two seconds, have to be in it.
    converter->start();
    converter->addData(tonePcm(tone_, 1600));
  }
  EXPECT_TRUE(converter->isStart());
  converter->stop();
  EXPECT_FALSE(converter->isStart());
  EXPECT_EQ(converter->queuedChunks(), 0u);

  const auto decoded = decodeMp3(path("read.mp3"));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.channels, 1);
  // Two seconds at the rate LAME chose.
  EXPECT_LT(std::abs(static_cast<double>(decoded.samples.size()) - 2.0 * decoded.rate), kMp3Frame);
  EXPECT_NEAR(decoded.peak(0.1, 1.9), 0.5, 0.08);
  // The last tenth is checked apart, since a lost tail would not lower the peak of the long
  // stretch before it.
  EXPECT_NEAR(decoded.peak(1.9, 2.0), 0.5, 0.08);
}

TEST_F(PCMToMP3Test, ChunksLongerThanTheUsualBufferAreEncodedWhole) {
  auto converter = PCMToMP3::create();
  converter->setFilePath(path("long.mp3"));
  converter->start();
  converter->addData(tonePcm(tone_, 48000));  // 96,000 bytes in one chunk
  converter->addData(tonePcm(tone_, 1));      // and one of a single sample
  converter->stop();
  const auto decoded = decodeMp3(path("long.mp3"));
  ASSERT_TRUE(decoded.ok);
  // The 48,001 input samples are scaled to the rate of the file, which need not be 16 kHz.
  EXPECT_LT(std::abs(static_cast<double>(decoded.samples.size()) - 48001.0 * decoded.rate / 16000), kMp3Frame);
}

TEST_F(PCMToMP3Test, CancelLeavesTheQueuedChunksUnwritten) {
  auto converter = PCMToMP3::create();
  converter->setFilePath(path("cancelled.mp3"));
  converter->start();
  // Set after start and before the chunks, so the file is already open. Stop must still leave a
  // stream that decodes, with under 1152 samples of the 32,000 offered.
  converter->setCancelRecord(true);
  EXPECT_TRUE(converter->cancelRecord());
  for (int i = 0; i < 20; ++i) converter->addData(tonePcm(tone_, 1600));
  converter->stop();
  const auto decoded = decodeMp3(path("cancelled.mp3"));
  ASSERT_TRUE(decoded.ok);
  EXPECT_LT(decoded.samples.size(), 2u * kMp3Frame);
}

TEST_F(PCMToMP3Test, StopWithoutStartAndStartWithoutPathWriteNothing) {
  auto idle = PCMToMP3::create();
  idle->setFilePath(path("idle.mp3"));
  idle->stop();
  EXPECT_FALSE(fs::exists(path("idle.mp3")));

  auto pathless = PCMToMP3::create();
  // Without a path the converter still counts as started and takes data, and stop has to end that
  // state as usual.
  pathless->start();
  pathless->addData(tonePcm(tone_, 1600));
  EXPECT_TRUE(pathless->isStart());
  pathless->stop();
  EXPECT_FALSE(pathless->isStart());
}

}  // namespace
