/*
 * Records from simulated inputs into MP3 files and decodes them to check length, loudness and what
 * becomes of the file. The clock is manual: a test advances it, and the recorder counts sound in
 * whole buffers of 2000 frames at 22,050 per second, so expected counts are multiples of 2000. The
 * counting runs beside the test, which is why recordFor waits for it. The fixture adds up the
 * seconds of the current recording, and that sum must be set to 0 before another recording begins
 * in the same test.
 */
#include "common/voice/QVAudioRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ToneSource.h"
#include "platform/media/WavFileSource.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/log/Log.h"
#include "tests/common/voice/Mp3Decoding.h"
#include "tests/support/Bounds.h"

namespace {

namespace fs = std::filesystem;
using voice_testing::decodeMp3;
using voice_testing::kMp3Frame;

// A double, so that frame counts divided by it give fractions of a second.
constexpr double kRate = 22050;


class QVAudioRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    // The amplitude is read when an input is made, so a test that wants another loudness changes
    // it before the recording starts.
    media::AudioInput::setSourceMaker([this](const media::PcmFormat& f) {
      return std::make_unique<media::ToneSource>(440, amplitude_, f.sampleRate);
    });
    folder_ = rt::Home::shared().documents() / "mediaCache";
    fs::create_directories(folder_);
  }

  // Advances the clock and waits until the recorder has counted the whole
  // buffers that fell due in the recording so far.
  void recordFor(QVAudioRecord& recorder, double seconds) {
    recorded_ += seconds;
    // Works from the total because a part-filled buffer carries over to the next call: 1.0 s is
    // 22,050 frames or 11 buffers, giving 22,000, and 2.0 s is 44,100 frames or 22 buffers, giving
    // 44,000. The 1e-3 keeps a product that lands a hair under a full buffer from losing that
    // buffer.
    const auto expected = static_cast<int64_t>(std::floor((recorded_ * kRate + 1e-3) / 2000)) * 2000;
    rt::Clock::shared().advance(rt::seconds(seconds));
    // The limit runs on the real clock, since the manual one stands still while the loop waits.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kBound;
    while (recorder.countOfFrames() < expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    // Catches a count that is too high as well as a timeout. A failure here leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(recorder.countOfFrames(), expected);
  }

  std::string path(const std::string& name) { return (folder_ / name).string(); }

  double amplitude_ = 0.5;
  double recorded_ = 0;  // seconds recorded in the current recording
  fs::path folder_;
};

TEST_F(QVAudioRecordTest, WritesAnMp3ThatDecodesToTheRecordedLength) {
  auto recorder = QVAudioRecord::create();
  recorder->setFilePath(path("100--2026-12-12-10-00-00"));
  recorder->record();
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategoryPlayAndRecord);
  recordFor(*recorder, 2.0);
  EXPECT_NEAR(recorder->getVolume(), 0.5, 0.01);
  recorder->stop();

  // Two seconds are 44100 frames: 22 whole buffers of 2000 frames.
  EXPECT_EQ(recorder->countOfFrames(), 44000);
  // Duration follows the counted frames and not the clock: 44,000 / 22,050 is about 1.995 seconds,
  // not 2.
  EXPECT_DOUBLE_EQ(recorder->duration(), 44000 / kRate);
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_EQ(recorder->getVolume(), 0.0f);
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategorySoloAmbient);

  const auto decoded = decodeMp3(recorder->filePath());
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.rate, 22050);
  EXPECT_EQ(decoded.channels, 1);
  EXPECT_LT(std::abs(static_cast<long>(decoded.samples.size()) - 44000), kMp3Frame);
  // The tone is there to the end: the encoder's tail was flushed.
  EXPECT_NEAR(decoded.peak(0.1, 1.9), 0.5, 0.08);
  EXPECT_NEAR(decoded.peak(1.9, 44000 / kRate), 0.5, 0.08);
  // No tag: the file starts with an MP3 frame header.
  std::ifstream file(recorder->filePath(), std::ios::binary);
  unsigned char head[2] = {};
  file.read(reinterpret_cast<char*>(head), 2);
  // A frame header begins with eleven set bits: the whole first byte and the top three of the
  // second. An ID3 tag would begin with the letter I.
  EXPECT_EQ(head[0], 0xFF);
  EXPECT_EQ(head[1] & 0xE0, 0xE0);
}

TEST_F(QVAudioRecordTest, PauseAndResumeWriteOneFileWithoutThePausedTime) {
  auto recorder = QVAudioRecord::create();
  recorder->setFilePath(path("paused"));
  recorder->record();
  recordFor(*recorder, 1.0);
  recorder->pause();
  recorder->pause();  // twice is once
  EXPECT_TRUE(recorder->isPause());
  EXPECT_EQ(recorder->getVolume(), 0.0f);
  // Moves the clock directly and not through recordFor, which would add the five seconds to the
  // total and wait for frames that must not come.
  rt::Clock::shared().advance(rt::seconds(5));  // not recorded
  amplitude_ = 0.9;                              // a new input would hear this; the paused one does not change
  recorder->record();                            // resumes
  EXPECT_FALSE(recorder->isPause());
  recorder->record();  // already recording: nothing
  recordFor(*recorder, 1.0);
  recorder->stop();

  EXPECT_EQ(recorder->countOfFrames(), 44000);
  const auto decoded = decodeMp3(recorder->filePath());
  ASSERT_TRUE(decoded.ok);
  EXPECT_LT(std::abs(static_cast<long>(decoded.samples.size()) - 44000), kMp3Frame);
  // A peak near 0.5 over both halves shows that the paused input went on; a newly made one would
  // have brought 0.9.
  EXPECT_NEAR(decoded.peak(0.1, 1.9), 0.5, 0.08);
}

TEST_F(QVAudioRecordTest, ReusedRecorderWritesOnlyTheNewRecordingIntoTheNewFile) {
  auto recorder = QVAudioRecord::create();
  recorder->setFilePath(path("first"));
  recorder->record();
  recordFor(*recorder, 2.0);
  recorder->stop();

  amplitude_ = 0.25;
  // The recorder counts from zero again. With the old 2.0 seconds still in the sum, recordFor
  // would wait for 54,000 frames in place of 10,000.
  recorded_ = 0;
  recorder->setFilePath(path("second"));
  recorder->record();
  recordFor(*recorder, 0.5);
  recorder->stop();
  // Half a second is 11,025 frames, of which five whole buffers count.
  EXPECT_EQ(recorder->countOfFrames(), 10000);

  const auto first = decodeMp3(path("first"));
  const auto second = decodeMp3(path("second"));
  ASSERT_TRUE(first.ok);
  ASSERT_TRUE(second.ok);
  EXPECT_LT(std::abs(static_cast<long>(first.samples.size()) - 44000), kMp3Frame);
  EXPECT_LT(std::abs(static_cast<long>(second.samples.size()) - 10000), kMp3Frame);
  // Measured over the whole file, so any of the first recording's louder sound that leaked in
  // would show as a peak near 0.5.
  EXPECT_NEAR(second.peak(0, second.seconds()), 0.25, 0.05);
}

TEST_F(QVAudioRecordTest, CancelDeletesTheFileAndStopDealRemainWithoutRemainKeepsIt) {
  auto cancelled = QVAudioRecord::create();
  cancelled->setFilePath(path("cancelled"));
  cancelled->record();
  recordFor(*cancelled, 1.0);
  cancelled->cancelRecord();
  EXPECT_FALSE(fs::exists(path("cancelled")));
  EXPECT_FALSE(cancelled->isRecording());

  recorded_ = 0;
  auto dropped = QVAudioRecord::create();
  dropped->setFilePath(path("kept"));
  dropped->record();
  recordFor(*dropped, 1.0);
  dropped->stopDealRemain(false);
  ASSERT_TRUE(fs::exists(path("kept")));
  const auto decoded = decodeMp3(path("kept"));
  ASSERT_TRUE(decoded.ok);  // what was written is a whole MP3 stream
  // Only an upper limit, as buffers still waiting may be dropped here. One second gives at most 11
  // buffers, 22,000 frames, plus one MP3 frame for padding.
  EXPECT_LE(decoded.samples.size(), 22000u + kMp3Frame);

  // Destroying a recorder mid-recording ends it the same way.
  recorded_ = 0;
  auto destroyed = QVAudioRecord::create();
  destroyed->setFilePath(path("destroyed"));
  destroyed->record();
  recordFor(*destroyed, 0.5);
  // Gives up the test's only reference. The file is decoded right afterwards, so the stream has to
  // be finished by the time the destructor returns.
  destroyed.reset();
  EXPECT_TRUE(decodeMp3(path("destroyed")).ok);
}

TEST_F(QVAudioRecordTest, StartsNothingWithoutAPathAMicrophoneOrAWritableFile) {
  std::mutex mutex;
  std::vector<std::string> lines;
  // Log lines may come from another thread, hence the lock around the list.
  rt::Log::setObserver([&](rt::Log::Level, const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });

  auto recorder = QVAudioRecord::create();
  recorder->stop();  // never recorded: returns, leaves nothing
  recorder->record();
  EXPECT_FALSE(recorder->isRecording());

  media::AudioInput::setHasAudioInput(false);
  recorder->setFilePath(path("no-microphone"));
  recorder->record();
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(fs::exists(path("no-microphone")));

  // The setting is global, so it is switched back on both for the next case and for later tests.
  media::AudioInput::setHasAudioInput(true);
  recorder->setFilePath(path("missing-folder/file"));
  recorder->record();
  EXPECT_FALSE(recorder->isRecording());
  // A start that fails on the file must not leave the session in the recording category.
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategorySoloAmbient);

  // The observer refers to the local list and mutex and must be gone before they are. Keep the
  // checks above as EXPECT, since a failing ASSERT would return past this line.
  rt::Log::setObserver(nullptr);
  std::lock_guard lock(mutex);
  // One line for each of the three refused starts; it also guards the indexing below.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[0].find("文件保存路径为空"), std::string::npos);
  EXPECT_NE(lines[1].find("没有可用的音频输入设备"), std::string::npos);
  EXPECT_EQ(recorder->duration(), 0.0);
}

TEST_F(QVAudioRecordTest, RecordsWhatAWavFileHolds) {
  // Half a second of a loud tone, then the file ends and the room is quiet.
  std::vector<int16_t> tone(11025);
  media::ToneSource(300, 0.8, kRate).read(tone.data(), tone.size());
  // Builds a WAV header by hand. The dots fill the four bytes of the RIFF size field, so that WAVE
  // lands at offset 8.
  std::string wav = "RIFF....WAVEfmt ";
  // Writes the lowest byte first, as WAV requires: 22050 is 0x5622 and goes out as 22 56 00 00.
  auto put = [&wav](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
  };
  // The format block: its length 16, PCM, one channel, the rate, bytes per second (22050 * 2 =
  // 44100), 2 bytes per frame and 16 bits per sample.
  put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
  wav += "data";
  put(static_cast<uint32_t>(tone.size() * 2), 4);
  for (int16_t s : tone) put(static_cast<uint16_t>(s), 2);
  const auto wavPath = rt::Home::shared().tmp() / "speech.wav";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // recorder opens it.
  std::ofstream(wavPath, std::ios::binary) << wav;
  media::AudioInput::setSourceMaker([wavPath](const media::PcmFormat& f) -> std::unique_ptr<media::AudioSource> {
    auto source = media::WavFileSource::open(wavPath, f.sampleRate);
    return source.ok() ? std::move(source).value() : nullptr;
  });

  auto recorder = QVAudioRecord::create();
  recorder->setFilePath(path("from-wav"));
  recorder->record();
  recordFor(*recorder, 1.0);
  recorder->stop();
  const auto decoded = decodeMp3(path("from-wav"));
  ASSERT_TRUE(decoded.ok);
  // Both windows keep clear of the 0.5 second mark, where encoding smears the end of the tone into
  // the quiet part.
  EXPECT_NEAR(decoded.peak(0.05, 0.45), 0.8, 0.1);
  EXPECT_LT(decoded.peak(0.6, 0.99), 0.02);
}

TEST_F(QVAudioRecordTest, StopFromAnotherThreadWhileTheCallerReadsTheMeter) {
  auto recorder = QVAudioRecord::create();
  recorder->setFilePath(path("threads"));
  recorder->record();
  recordFor(*recorder, 1.0);
  // The thread holds its own reference to the recorder, which therefore lives at least until stop
  // returns.
  std::thread stopper([recorder] { recorder->stop(); });
  for (int i = 0; i < 1000; ++i) {
    const float volume = recorder->getVolume();
    // The loop races with stop, so a reading may fall before or after it: about 0.5 or exactly 0,
    // and nothing in between.
    EXPECT_TRUE(volume == 0.0f || std::abs(volume - 0.5f) < 0.01f);
    static_cast<void>(recorder->duration());
  }
  // Only after the join has stop surely returned, so the count is final and the file can be
  // decoded.
  stopper.join();
  EXPECT_EQ(recorder->countOfFrames(), 22000);
  const auto decoded = decodeMp3(path("threads"));
  ASSERT_TRUE(decoded.ok);
  EXPECT_LT(std::abs(static_cast<long>(decoded.samples.size()) - 22000), kMp3Frame);
}

}  // namespace
