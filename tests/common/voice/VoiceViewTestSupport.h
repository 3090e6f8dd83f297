#pragma once

// The fixture of the voice-note views: a signed-in user (their upload and
// audio folders), the manual clock, a tone for the microphone, MP3 files made
// with LAME, and a look at the notes (toasts) shown in the key window.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "common/helpers/SVFDNoteView.h"
#include "common/voice/QVAudioRecord.h"
#include "foundation/session/UserSession.h"
#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/views/Label.h"
#include "request/session/SVUserController.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tests/support/Bounds.h"
#include "tests/support/ScreenTest.h"

namespace voice_test {

class VoiceViewTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    media::AudioInput::setSourceMaker([](const media::PcmFormat& f) {
      return std::make_unique<media::ToneSource>(440, 0.5, f.sampleRate);
    });
    rt::Clock::shared().setManual(true);
    uploads = *SVUserController::SObject()->userUploadCacheDic();
    audios = *SVUserController::SObject()->userAudiosDic();
    (void)rt::Files::createDirectories(uploads);
    (void)rt::Files::createDirectories(audios);
  }

  // Advances the clock in steps of `step` and, after each, waits until the
  // recorder has taken the buffers that fell due, then runs the main queue.
  void recordFor(const std::shared_ptr<QVAudioRecord>& recorder, double seconds, double step = 0.5) {
    for (double done = 0; done + 1e-9 < seconds; done += step) {
      recorded_ += step;
      rt::Clock::shared().advance(rt::seconds(step));
      if (recorder && recorder->isRecording()) {
        const auto expected = static_cast<int64_t>(std::floor((recorded_ * 22050 + 1e-3) / 2000)) * 2000;
        const auto deadline = std::chrono::steady_clock::now() + testing_support::kBound;
        while (recorder->countOfFrames() < expected && std::chrono::steady_clock::now() < deadline)
          std::this_thread::yield();
      }
      rt::RunLoop::main().drain();
    }
  }
  void startedRecording() { recorded_ = 0; }

  // Writes `seconds` of tone as an MP3 file.
  static void writeMp3(const std::string& path, double seconds) {
    ASSERT_TRUE(rt::Files::createFile(path, mp3_fixture::toneMp3(seconds)).ok()) << path;
  }
  // The texts of the notes shown in the key window.
  std::vector<std::string> toasts() {
    std::vector<std::string> texts;
    for (const auto& view : window->subviews())
      if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(view))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag)))
          texts.push_back(label->text());
    return texts;
  }
  void advance(double seconds) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    rt::RunLoop::main().drain();
  }

  std::string uploads;
  std::string audios;

 private:
  double recorded_ = 0;
};

}  // namespace voice_test
