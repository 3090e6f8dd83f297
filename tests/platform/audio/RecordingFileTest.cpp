// A sound file fed to the microphone: WAV or MP3 read as mono samples, the
// next input records it (at its own rate) and the one after hears what it
// heard before.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/audio/RecordingFile.h"
#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tests/support/Bounds.h"
#include "tests/support/TestHome.h"

namespace {

// Gathers what an input records. The callback keeps a pointer to this object, so a Capture has to
// outlive its input; the test declares it first, and locals are destroyed in reverse order. The
// mutex guards the samples between the recording side and the waiting test.
struct Capture {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int16_t> samples;
  media::AudioInput::BufferCallback callback() {
    return [this](const uint8_t* bytes, std::size_t length) {
      std::lock_guard lock(mutex);
      const auto* s = reinterpret_cast<const int16_t*>(bytes);
      // The length is in bytes and a sample takes two: 6400 bytes add 3200 samples.
      samples.insert(samples.end(), s, s + length / 2);
      changed.notify_all();
    };
  }
  // The first `frames` samples, once recorded (empty when they never come).
  std::vector<int16_t> first(std::size_t frames) {
    std::unique_lock lock(mutex);
    // The condition is tested before the first wait, so samples that came earlier count too. On a
    // timeout the empty result fails the caller's size check instead of hanging the test.
    if (!changed.wait_for(lock, testing_support::kBound, [&] { return samples.size() >= frames; })) return {};
    return {samples.begin(), samples.begin() + static_cast<long>(frames)};
  }
};

// Writes a 44-byte header and then the samples, as mono 16-bit PCM. Numbers go out in the
// machine's own byte order, which matches WAV on a little-endian machine.
void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data. 4000 samples take
  // 8000 bytes, giving 8036.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The comma operator runs these left to right, which is the field order of the format chunk: its
  // size, PCM, one channel, rate, bytes per second, bytes per frame, bits per sample. At 8000 Hz
  // the bytes per second are 16000.
  u32(16), u16(1), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate * 2)), u16(2), u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

TEST(RecordingFileTest, TheNextInputRecordsTheFedFileThenTheOneAfterHearsItsUsualSound) {
  rt::Clock::shared().setManual(true);
  media::AudioInput::setSourceMaker(
      [](const media::PcmFormat& f) { return std::make_unique<media::ToneSource>(1000, 0.5, f.sampleRate); });
  // Half a second of a steady level at 8 kHz: recorded at 16 kHz, a second of it.
  const auto wav = testing_support::currentTestHome() / "steady.wav";
  // 4000 samples at 8000 Hz last 0.5 s, which is 8000 samples at the input's 16000 Hz. Indexes
  // 4000 and 7000 below therefore lie inside the file and 20000 lies after it.
  writeWav(wav, std::vector<int16_t>(4000, 6000), 8000);
  ASSERT_TRUE(audio::RecordingFile::feedToMicrophone(wav).ok());
  EXPECT_EQ(media::AudioInput::fedRecordingCount(), 1u);

  media::PcmFormat format;
  format.sampleRate = 16000;
  Capture fed, after;
  auto input = media::AudioInput::newInput(format, 3200, fed.callback());
  ASSERT_TRUE(input.ok());
  // Making the input already takes the fed file, before start() is called.
  EXPECT_EQ(media::AudioInput::fedRecordingCount(), 0u);
  ASSERT_TRUE(input.value()->start().ok());
  // 1.5 s at 16000 Hz gives the 24000 samples waited for on the next line.
  rt::Clock::shared().advance(rt::seconds(1.5));
  const auto recorded = fed.first(24000);
  input.value()->stop();
  ASSERT_EQ(recorded.size(), 24000u);
  EXPECT_NEAR(recorded[4000], 6000, 60);  // the file, at the input's rate
  EXPECT_NEAR(recorded[7000], 6000, 60);
  EXPECT_EQ(recorded[20000], 0);  // then silence

  auto next = media::AudioInput::newInput(format, 3200, after.callback());
  ASSERT_TRUE(next.ok());
  ASSERT_TRUE(next.value()->start().ok());
  rt::Clock::shared().advance(rt::seconds(0.5));
  const auto tone = after.first(3200);
  next.value()->stop();
  ASSERT_EQ(tone.size(), 3200u);
  // The peak tells the sounds apart: silence would leave 0 and the fed file about 6000, both below
  // the 10000 asked for.
  int loud = 0;
  for (auto s : tone) loud = std::max(loud, std::abs(static_cast<int>(s)));
  EXPECT_GT(loud, 10000) << "the test's tone again";
  // The maker is static and would otherwise outlast this test.
  media::AudioInput::setSourceMaker(nullptr);
}

TEST(RecordingFileTest, ReadsMp3AndWavAndRefusesTheRest) {
  const auto home = testing_support::currentTestHome();
  {
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete before they are read.
    std::ofstream(home / "tone.mp3", std::ios::binary) << mp3_fixture::toneMp3(1.0, 16000);
    std::ofstream(home / "noise.bin", std::ios::binary) << std::string(2000, 'x');
  }
  auto mp3 = audio::RecordingFile::read(home / "tone.mp3");
  ASSERT_TRUE(mp3.ok()) << mp3.status().toString();
  EXPECT_EQ(mp3.value().sampleRate, 16000);
  EXPECT_NEAR(static_cast<double>(mp3.value().samples.size()), 16000, 1600);

  // A rate unlike the other files' shows that read() keeps the file's own rate and does not
  // resample: 100 samples in, 100 out.
  writeWav(home / "short.wav", std::vector<int16_t>(100, 5), 22050);
  auto wav = audio::RecordingFile::read(home / "short.wav");
  ASSERT_TRUE(wav.ok());
  EXPECT_EQ(wav.value().sampleRate, 22050);
  EXPECT_EQ(wav.value().samples.size(), 100u);

  // The codes separate a file that is there but holds no known sound (2) from one that is missing
  // (1).
  EXPECT_EQ(audio::RecordingFile::read(home / "noise.bin").status().code(), 2);
  EXPECT_EQ(audio::RecordingFile::read(home / "missing.wav").status().code(), 1);
  EXPECT_FALSE(audio::RecordingFile::feedToMicrophone(home / "noise.bin").ok());
  // A refused file must leave nothing waiting, or the next input would record it.
  EXPECT_EQ(media::AudioInput::fedRecordingCount(), 0u);
}

}  // namespace
