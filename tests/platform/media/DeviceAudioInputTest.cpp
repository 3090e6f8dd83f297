#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "tests/platform/media/DiskAudio.h"
#include "tests/support/Bounds.h"
#include "tests/support/TestHome.h"

namespace {

// On a machine with a capture device, the input records what the device
// hears, in whole buffers on its queue; a source a test chooses still wins.
TEST(DeviceAudioInputTest, TheMachinesMicrophoneIsRecordedInWholeBuffers) {
  disk_audio::DiskAudio disk(testing_support::currentTestHome());
  media::ToneSource tone(700, 0.4, 16000);
  std::vector<std::int16_t> heard(16000);
  tone.read(heard.data(), heard.size());
  disk.setHeard(heard);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::int16_t> recorded;
  std::vector<std::size_t> lengths;
  media::PcmFormat format;
  format.sampleRate = 16000;
  auto made = media::AudioInput::newInput(format, 2000, [&](const std::uint8_t* bytes, std::size_t length) {
    std::lock_guard lock(mutex);
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes);
    recorded.insert(recorded.end(), samples, samples + length / 2);
    lengths.push_back(length);
    changed.notify_all();
  });
  ASSERT_TRUE(made.ok()) << made.status().toString();
  auto input = *made;
  ASSERT_TRUE(input->start().ok());
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, testing_support::kBound, [&] { return recorded.size() >= heard.size(); }));
  }
  input->stop();
  std::lock_guard lock(mutex);
  for (std::size_t length : lengths) EXPECT_EQ(length, 2000U);
  // The device hears the file, then silence once it has run out.
  ASSERT_GE(recorded.size(), heard.size());
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), recorded.begin()));
}

}  // namespace
