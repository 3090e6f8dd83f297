/*
 * Checks the panel that records a voice note while its button is held. Lifting inside the button,
 * or reaching the sixty-second limit, hands the recorder to the delegate, while lifting outside
 * discards the file; in each case the panel closes. Tests press first and then let time pass with
 * recordFor(), whose running total press() resets.
 */
#include "common/voice/SVFDRecordView.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "tests/common/voice/VoiceViewTestSupport.h"

namespace voice_test {
namespace {

class RecordComposer : public SVFDRecordViewDelegate {
 public:
  // Notes the recorder's state at the moment of the call, because the recorder is shared and
  // already reads as stopped when the test looks at it later.
  void onRecordStop(const std::shared_ptr<QVAudioRecord>& recorder) override {
    stops.push_back(recorder);
    recordingWhenHeard.push_back(recorder->isRecording());
  }
  std::vector<std::shared_ptr<QVAudioRecord>> stops;
  std::vector<bool> recordingWhenHeard;
};

class SVFDRecordViewTest : public VoiceViewTest {
 protected:
  // The base set-up runs first: it creates the upload folder and makes the clock manual before the
  // panel exists.
  void SetUp() override {
    VoiceViewTest::SetUp();
    panel = SVFDRecordView::recordView();
    panel->setDelegate(composer);
    panel->show();
    rt::RunLoop::main().drain();
  }
  void press() {
    touch->touchDown(ui::TouchSimulator::centerOf(panel->btnRecord()));
    startedRecording();
    rt::RunLoop::main().drain();
  }
  void dragOut() { touch->moveTo({10, 30}); }  // far beyond the button's slop
  void dragIn() { touch->moveTo(ui::TouchSimulator::centerOf(panel->btnRecord())); }
  void lift() {
    touch->touchesUp();
    rt::RunLoop::main().drain();
  }
  bool shown() const { return panel->superview() != nullptr; }
  std::size_t uploadFiles() const { return rt::Files::contentsOfDirectory(uploads).valueOr({}).size(); }
  // The recorded file's length as the player reads it.
  static double lengthOf(const std::string& path) {
    // Returning -1 for a file that cannot be opened makes the length checks fail with a number
    // instead of dereferencing an empty result.
    auto player = audio::AudioPlayer::initWithContentsOfFile(path);
    return player.ok() ? (*player)->duration() : -1;
  }

  std::shared_ptr<RecordComposer> composer = std::make_shared<RecordComposer>();
  std::shared_ptr<SVFDRecordView> panel;
};

TEST_F(SVFDRecordViewTest, HoldingAndLiftingInsideDeliversTheRecordingAndClosesThePanel) {
  ASSERT_TRUE(shown());
  EXPECT_EQ(panel->btnRecord()->currentTitle(), SVFDRecordView::kIdleTitle);
  press();
  EXPECT_EQ(panel->btnRecord()->currentTitle(), SVFDRecordView::kRecordingTitle);
  EXPECT_FALSE(panel->labelMsg()->isHidden());
  ASSERT_TRUE(panel->recorder());
  const std::string path = panel->recorder()->filePath();
  EXPECT_EQ(path.rfind(uploads + "/", 0), 0u) << path;
  EXPECT_EQ(path.find('.', uploads.size()), std::string::npos) << "no extension: " << path;

  recordFor(panel->recorder(), 2.5);
  EXPECT_EQ(panel->labelTime()->text(), "00:02");
  lift();

  ASSERT_EQ(composer->stops.size(), 1u);
  EXPECT_TRUE(composer->recordingWhenHeard[0]) << "heard before the recording is stopped";
  EXPECT_FALSE(composer->stops[0]->isRecording());
  EXPECT_FALSE(shown());
  // After 2.5 s the recorder holds 27 full buffers, 54000 frames or 2.45 s; the margin leaves room
  // for MP3 framing.
  EXPECT_NEAR(lengthOf(path), 2.45, 0.15);
}

TEST_F(SVFDRecordViewTest, DraggingOutShowsTheCancelAndLiftingOutsideDiscardsTheFile) {
  press();
  recordFor(panel->recorder(), 1.5);
  dragOut();
  EXPECT_EQ(panel->btnRecord()->currentTitle(), SVFDRecordView::kCancelTitle);
  EXPECT_TRUE(panel->imageIcon()->isHidden());
  EXPECT_FALSE(panel->imageDelete()->isHidden());
  // The file exists while the finger is still down, so its absence after the lift shows that it
  // was deleted.
  EXPECT_EQ(uploadFiles(), 1u);
  lift();
  EXPECT_TRUE(composer->stops.empty());
  EXPECT_FALSE(shown());
  EXPECT_EQ(uploadFiles(), 0u) << "a discarded recording leaves no file behind";
}

TEST_F(SVFDRecordViewTest, DraggingOutAndBackInThenLiftingDelivers) {
  press();
  recordFor(panel->recorder(), 1.5);
  dragOut();
  dragIn();
  EXPECT_EQ(panel->btnRecord()->currentTitle(), SVFDRecordView::kRecordingTitle);
  EXPECT_FALSE(panel->imageIcon()->isHidden());
  EXPECT_TRUE(panel->imageDelete()->isHidden());
  lift();
  EXPECT_EQ(composer->stops.size(), 1u);
  EXPECT_FALSE(shown());
}

TEST_F(SVFDRecordViewTest, HoldingPastTheLimitDeliversOneRecordingOfSixtySeconds) {
  press();
  // This copy keeps the recorder reachable after the panel has closed.
  const auto recorder = panel->recorder();
  recordFor(recorder, 59.5);
  EXPECT_TRUE(composer->stops.empty());
  EXPECT_EQ(panel->labelTime()->text(), "00:59");
  // The microphone hands over 2000-sample buffers: whole seconds reach 60 at the 60.5 s tick.
  recordFor(recorder, 1);
  // At 60.0 s the recorder holds 661 buffers, 59.95 s of sound, which still counts as 59 whole
  // seconds; at 60.5 s it holds 667, about 60.5 s.
  ASSERT_EQ(composer->stops.size(), 1u);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(recorder->isRecording());
  // The finger is still down for 15 s more, then lifts: nothing further.
  recordFor(nullptr, 15);
  lift();
  EXPECT_EQ(composer->stops.size(), 1u);
  EXPECT_EQ(static_cast<int>(lengthOf(recorder->filePath())), 60);
}

}  // namespace
}  // namespace voice_test
