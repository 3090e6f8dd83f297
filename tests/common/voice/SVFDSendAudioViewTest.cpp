/*
 * Checks the preview of a recorded note: playing, stopping and closing it. The sound is made by
 * running a recorder on the generated tone under the manual clock, and the stopped recorder is
 * then handed to the preview, which plays its file.
 */
#include "common/voice/SVFDSendAudioView.h"

#include "tests/common/voice/VoiceViewTestSupport.h"

namespace voice_test {
namespace {

class PreviewComposer : public SVFDSendAudioViewDelegate {
 public:
  void onSendAudioVieClose() override { ++closes; }
  int closes = 0;
};

class SVFDSendAudioViewTest : public VoiceViewTest {
 protected:
  // A real recording of `seconds` through the microphone stand-in.
  std::shared_ptr<QVAudioRecord> recording(double seconds) {
    auto recorder = QVAudioRecord::create();
    recorder->setFilePath(uploads + "/note");
    recorder->record();
    // Zeroes the running total that recordFor() compares with the recorder's frame count; a total
    // left from earlier would make it wait for too many frames.
    startedRecording();
    recordFor(recorder, seconds);
    recorder->stop();
    return recorder;
  }
};

TEST_F(SVFDSendAudioViewTest, ThePreviewPlaysTheNoteWithItsPositionAndStopsAtTheEnd) {
  auto preview = SVFDSendAudioView::audioViewWithRecord(recording(3));
  preview->setFrame({0, 100, 120, 40});  // below the navigation bar
  root->view()->addSubview(preview);
  // In 3 s 33 buffers fill, 66000 frames or 2.99 s, and the title cuts off the fraction.
  EXPECT_EQ(preview->btnPlay()->currentTitle(), "02\"");  // 2.99 s recorded
  touch->tapView(preview->btnPlay());
  ASSERT_TRUE(preview->isPlaying());
  // Frames 1, 2, 0, 1 show "svfd_audio_p2", "p3", "p1", "p2".
  for (int index : {1, 2, 0, 1}) {
    advance(SVFDSendAudioView::kTick);
    EXPECT_EQ(preview->index(), index);
  }
  EXPECT_EQ(preview->btnPlay()->currentTitle(), "01\"");  // 1.2 s in
  touch->tapView(preview->btnPlay());
  EXPECT_FALSE(preview->isPlaying());
  EXPECT_EQ(preview->btnPlay()->currentTitle(), "02\"");

  preview->play();
  // One jump past the 2.99 s end stops playback without a tap.
  advance(3.5);
  EXPECT_FALSE(preview->isPlaying());
  EXPECT_EQ(preview->btnPlay()->currentTitle(), "02\"");
}

TEST_F(SVFDSendAudioViewTest, ClosingRemovesThePreviewAndTellsTheComposer) {
  auto composer = std::make_shared<PreviewComposer>();
  auto preview = SVFDSendAudioView::audioViewWithRecord(recording(1.5));
  preview->setDelegate(composer);
  preview->setFrame({0, 100, 120, 40});  // below the navigation bar
  root->view()->addSubview(preview);
  preview->play();
  // The tap comes during playback, so closing has to stop the sound as well as remove the view.
  touch->tapView(preview->btnClose());
  EXPECT_EQ(preview->superview(), nullptr);
  EXPECT_FALSE(preview->isPlaying());
  EXPECT_EQ(composer->closes, 1);
}

TEST_F(SVFDSendAudioViewTest, APreviewWithoutAFilePlaysNothing) {
  auto preview = SVFDSendAudioView::audioView();
  preview->play();
  EXPECT_FALSE(preview->isPlaying());
  // This recorder exists but was never given a path or started, a different case from having none
  // at all.
  auto empty = QVAudioRecord::create();
  preview->setRecord(empty);
  preview->play();
  EXPECT_FALSE(preview->isPlaying());
}

}  // namespace
}  // namespace voice_test
