/*
 * Drives the press-and-hold recording view with simulated touches and checks what its delegate
 * hears, what the view shows and which files remain. Sound comes from a generated tone and time
 * from a manual clock. A typical test presses, lets time pass with record() and releases, and each
 * of these steps drains the main run loop before results are checked. press() has to come before
 * record(), because it zeroes the total from which the expected frame count is worked out.
 */
#include "common/voice/SVAudioRecordingView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/common/voice/Mp3Decoding.h"
#include "tests/support/Bounds.h"

namespace {

namespace fs = std::filesystem;

struct Report {
  bool finished;
  double duration;
};

// Hands out recording paths and logs the reports in order. The size of `paths` tells how often the
// view asked for a file, so an ignored press leaves it unchanged.
class Conversation : public SVAudioRecodingViewDelegate {
 public:
  void SVAudioRecodingFinish(SVAudioRecordingView&, bool isFinish, double duration) override {
    reports.push_back({isFinish, duration});
  }
  std::optional<std::string> SVAudioRecordingSetFilePathBeforeRecording(SVAudioRecordingView&) override {
    // The suffix grows with the paths already handed out, 10 for the first and 11 for the second,
    // so two recordings in one test never share a file.
    const fs::path path = folder / ("100--2026-12-12-10-00-" + std::to_string(10 + paths.size()));
    paths.push_back(path);
    return path.string();
  }
  fs::path folder;
  std::vector<fs::path> paths;
  std::vector<Report> reports;
};

class SVAudioRecordingViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    media::AudioInput::setSourceMaker([](const media::PcmFormat& f) {
      return std::make_unique<media::ToneSource>(440, 0.5, f.sampleRate);
    });
    conversation->folder = rt::Home::shared().documents() / "mediaCache";
    fs::create_directories(conversation->folder);
    root = ui::View::make<ui::View>({0, 0, 320, 568});
    view = ui::View::make<SVAudioRecordingView>({76, 6, 168, 33});
    // A press moves the view to recordingFrame; making it equal to the normal frame keeps center()
    // the same before and during a recording.
    view->recordingFrame = view->frame();
    view->delegate = conversation;
    root->addSubview(view);
    touch = std::make_unique<ui::TouchSimulator>(root);
  }
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    touch.reset();
    view.reset();
    root.reset();
    rt::RunLoop::main().drain();
  }

  // Lets `seconds` of recording pass and waits until the recorder has taken
  // the buffers that fell due.
  void record(double seconds) {
    // The total runs across calls since the last press, because buffers do not line up with the
    // calls. After 2.5 s, 55125 frames have passed, or 27 full buffers, so 54000 are expected.
    recorded_ += seconds;
    rt::Clock::shared().advance(rt::seconds(seconds));
    if (auto recorder = view->audioRecord()) {
      // The 1e-3 keeps a product that lands a hair under a whole buffer from being floored to one
      // buffer too few.
      const auto expected = static_cast<int64_t>(std::floor((recorded_ * 22050 + 1e-3) / 2000)) * 2000;
      // The limit uses real time, since the manual clock stands still during this wait.
      const auto deadline = std::chrono::steady_clock::now() + testing_support::kBound;
      while (recorder->countOfFrames() < expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
      // ASSERT only leaves this helper, so callers wrap record() in ASSERT_NO_FATAL_FAILURE to end
      // the test as well.
      ASSERT_EQ(recorder->countOfFrames(), expected);
    }
    rt::RunLoop::main().drain();
  }
  void press() {
    recorded_ = 0;
    touch->touchDown(center());
    rt::RunLoop::main().drain();
  }
  void release() {
    touch->touchesUp();
    rt::RunLoop::main().drain();
  }
  ui::Point center() { return ui::TouchSimulator::centerOf(view); }
  std::size_t filesInFolder() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(conversation->folder), {}));
  }

  std::shared_ptr<Conversation> conversation = std::make_shared<Conversation>();
  std::shared_ptr<ui::View> root;
  std::shared_ptr<SVAudioRecordingView> view;
  std::unique_ptr<ui::TouchSimulator> touch;
  double recorded_ = 0;
};

TEST_F(SVAudioRecordingViewTest, AHeldPressRecordsAnMp3AndReportsItsDuration) {
  const ui::Rect normal = view->frame();
  view->recordingFrame = {0, 64, 320, 484};
  press();
  ASSERT_TRUE(view->recording());
  EXPECT_EQ(view->frame(), (ui::Rect{0, 64, 320, 484}));
  ASSERT_TRUE(view->stateView());
  EXPECT_EQ(view->stateView()->timeLabel->text(), "00:00");
  EXPECT_TRUE(view->stateView()->cancelImageView->isHidden());
  EXPECT_TRUE(view->stateView()->shortTag->isHidden());
  ASSERT_NO_FATAL_FAILURE(record(2.5));
  EXPECT_EQ(view->stateView()->timeLabel->text(), "00:02");
  // A tone at half of full scale.
  EXPECT_EQ(view->stateView()->microphoneImageView->image()->name(), "record_animate_05.png");

  release();
  // The report of a saved recording may come later than the drain in release(), so the loop is
  // pumped until it arrives or the bound runs out.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !conversation->reports.empty(); }, testing_support::kBound));
  ASSERT_EQ(conversation->reports.size(), 1u);
  EXPECT_TRUE(conversation->reports[0].finished);
  const double expected = 54000 / 22050.0;  // 27 whole buffers of 2000 frames
  EXPECT_DOUBLE_EQ(conversation->reports[0].duration, expected);
  EXPECT_FALSE(view->recording());
  EXPECT_EQ(view->frame(), normal);
  EXPECT_FALSE(view->stateView());
  ASSERT_EQ(conversation->paths.size(), 1u);
  EXPECT_EQ(view->filePath, conversation->paths[0].string());
  auto decoded = voice_testing::decodeMp3(conversation->paths[0]);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.rate, 22050);
  // MP3 holds whole frames, so the decoded length may differ from the captured one by up to a
  // frame here.
  EXPECT_NEAR(decoded.seconds(), expected, voice_testing::kMp3Frame / 22050.0);
}

TEST_F(SVAudioRecordingViewTest, ATooShortRecordingIsDeletedAndShowsTheNoticeForASecond) {
  press();
  ASSERT_NO_FATAL_FAILURE(record(1.0));
  release();
  // Exactly 1.0 s is too short (more is needed): the file is gone at once.
  EXPECT_EQ(filesInFolder(), 0u);
  ASSERT_TRUE(view->stateView());
  EXPECT_FALSE(view->stateView()->shortTag->isHidden());
  EXPECT_TRUE(view->stateView()->microphoneImageView->isHidden());
  EXPECT_TRUE(view->stateView()->timeLabel->isHidden());
  EXPECT_TRUE(conversation->reports.empty());
  // A press during the notice is ignored.
  rt::Clock::shared().advance(rt::seconds(0.5));
  rt::RunLoop::main().drain();
  // This press comes 1.5 s after the recording began. The lockout test can already record again at
  // 1.4 s, so it is the notice that blocks the press here, and its release is not reported either.
  press();
  release();
  EXPECT_EQ(conversation->paths.size(), 1u);
  EXPECT_TRUE(conversation->reports.empty());

  // The second half second completes the notice. Only then does the delegate hear of the failure,
  // with a duration of 0.
  rt::Clock::shared().advance(rt::seconds(0.5));
  rt::RunLoop::main().drain();
  ASSERT_EQ(conversation->reports.size(), 1u);
  EXPECT_FALSE(conversation->reports[0].finished);
  EXPECT_EQ(conversation->reports[0].duration, 0);
  EXPECT_FALSE(view->stateView());
  EXPECT_FALSE(view->recording());
}

TEST_F(SVAudioRecordingViewTest, SlidingUpArmsTheCancelAndTheZoneAtReleaseDecides) {
  press();
  ASSERT_NO_FATAL_FAILURE(record(2.0));
  const ui::Point start = center();
  auto state = view->stateView();
  struct Step {
    double dy;
    bool save;
    const char* label;
  };
  // The edge lies between 29 and 30 points above the starting point, and sliding back to 10
  // disarms the cancel again. The last step ends in the cancel zone, which is what the release
  // acts on.
  for (const Step& s : {Step{-29, true, "手指上滑，取消发送"}, Step{-30, false, "松开手指，取消发送"},
                        Step{-10, true, "手指上滑，取消发送"}, Step{-45, false, "松开手指，取消发送"}}) {
    SCOPED_TRACE(s.dy);
    touch->moveTo({start.x, start.y + s.dy});
    EXPECT_EQ(view->saveAudio(), s.save);
    EXPECT_EQ(state->cancelLabel->text(), s.label);
    EXPECT_EQ(state->cancelImageView->isHidden(), s.save);
    EXPECT_EQ(state->microphoneImageView->isHidden(), !s.save);
  }
  release();
  ASSERT_EQ(conversation->reports.size(), 1u);
  EXPECT_FALSE(conversation->reports[0].finished);
  EXPECT_EQ(filesInFolder(), 0u) << "a cancelled recording leaves no file";
}

TEST_F(SVAudioRecordingViewTest, APressWithinTheLockoutIsIgnoredAndOnlyReportsItsRelease) {
  press();
  ASSERT_NO_FATAL_FAILURE(record(0.5));
  // At 40 points up the release cancels, so the half-second recording is reported at once and no
  // too-short notice gets in the way of the next press.
  touch->moveTo({center().x, center().y - 40});
  release();
  ASSERT_EQ(conversation->reports.size(), 1u);
  rt::Clock::shared().advance(rt::seconds(0.7));  // 1.2 s after the start
  // At 1.2 s the press is still locked out: no path is asked for, yet its release reports an
  // unfinished recording. At 1.4 s a press records again, so the lockout ends between the two.
  press();
  EXPECT_FALSE(view->recording());
  release();
  EXPECT_EQ(conversation->paths.size(), 1u);
  ASSERT_EQ(conversation->reports.size(), 2u);
  EXPECT_FALSE(conversation->reports[1].finished);

  rt::Clock::shared().advance(rt::seconds(0.2));  // 1.4 s after the start
  press();
  EXPECT_TRUE(view->recording());
  EXPECT_EQ(conversation->paths.size(), 2u);
}

TEST_F(SVAudioRecordingViewTest, TheConversationAppearingAgainCancelsARecording) {
  press();
  ASSERT_NO_FATAL_FAILURE(record(3.0));
  rt::NotificationCenter::defaultCenter().postNotificationName(SVAudioRecordingView::kHideNotification);
  ASSERT_EQ(conversation->reports.size(), 1u);
  EXPECT_FALSE(conversation->reports[0].finished);
  EXPECT_FALSE(view->recording());
  EXPECT_FALSE(view->stateView());
  EXPECT_EQ(filesInFolder(), 0u);
  release();  // the finger lifts afterwards: nothing was recording
  EXPECT_EQ(conversation->reports.size(), 2u);
  EXPECT_FALSE(conversation->reports[1].finished);
}

TEST_F(SVAudioRecordingViewTest, WithoutAMicrophoneAnAlertShowsAndNothingRecords) {
  // Without an input the press ends at the alert: the delegate is not asked for a path, but has
  // one unfinished report once the finger lifts.
  media::AudioInput::setHasAudioInput(false);
  press();
  EXPECT_FALSE(view->recording());
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->title(), "提示");
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message(), "麦克风不可用，可能在‘隐私->麦克风’中未授权");
  release();
  ASSERT_EQ(conversation->reports.size(), 1u);
  EXPECT_FALSE(conversation->reports[0].finished);
  EXPECT_TRUE(conversation->paths.empty());
  media::AudioInput::setHasAudioInput(true);
}

// The image depends on the level alone, so no fixture is needed. The pairs 0.06 and 0.07, 0.20 and
// 0.21, 0.76 and 0.77 straddle a change of image; the lower value still belongs to the quieter
// one.
TEST(SVAudioRecordingViewLevels, TheMicrophoneImageFollowsTheLevel) {
  const std::pair<double, const char*> cases[] = {
      {0, "record_animate_01.png"},    {0.06, "record_animate_01.png"}, {0.07, "record_animate_02.png"},
      {0.20, "record_animate_02.png"}, {0.21, "record_animate_03.png"}, {0.48, "record_animate_04.png"},
      {0.62, "record_animate_05.png"}, {0.76, "record_animate_06.png"}, {0.77, "record_animate_07.png"},
  };
  for (const auto& [level, image] : cases) EXPECT_EQ(SVAudioRecordingView::imageNameForLevel(level), image) << level;
}

}  // namespace
