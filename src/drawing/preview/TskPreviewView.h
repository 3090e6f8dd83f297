#pragma once

// TskPreviewView: a full-screen view that replays a drawing recording already
// on the device (a track package) on its own drawing board, in step with its
// voice. A top bar holds the back button and the answer button ("解答",
// hidden unless shown); a bottom bar the progress line, the elapsed and total
// time, play/pause and the volume button, which opens a vertical volume
// slider. A tap on the picture (not on a bar or the slider) hides or shows
// both bars.
//
// Made with ui::View::make<TskPreviewView>(screen bounds) (or by class name,
// DrawingReplayInputs), then
// initWithBool(...) and preview(path); the superview keeps it until the back
// button removes it. The board reports the end of a replay from its replay
// thread; the view changes its play button on the main queue. Main thread
// only otherwise.

#include <memory>
#include <optional>
#include <string>

#include "common/navigation/DrawingBoardInputs.h"
#include "common/navigation/DrawingReplayInputs.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Slider;
class ViewController;
class Image;
}  // namespace ui
class DrawingBoard;

class TskPreviewView : public ui::View,
                      public DrawingReplayInputs,
                      public SVDrawDelegate,
                      public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kBarsAnimation = 0.25;
  static constexpr const char* kSnapshotFile = "tmp/track.jpg";

  ~TskPreviewView() override;
  std::string className() const override { return "TskPreviewView"; }

  // Builds the view; hides the answer button when `hideAnswer`. No replay yet.
  void initWithBool(bool hideAnswer, const std::string& filePath, const std::string& fileName, int index) override;
  // Replays the package at `path` (none: the board's own package) from its start.
  void preview(const std::optional<std::string>& path) override;
  void playOrStop();
  void callbackFinishPreview() override;
  void doTap();
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;
  void doVolume();
  void doChangeVolume();
  void sliderChange();
  void clickAnswerButton();
  // A snapshot of the board at the screen's scale, also written as JPEG to
  // <home>/tmp/track.jpg.
  std::shared_ptr<ui::Image> saveBackgroundImage();
  void showAnswerButton();
  void doReturn();
  void hidenPreview() { doReturn(); }
  // The view controller showing this view: the first next responder that is
  // one, walking up from the superview.
  std::shared_ptr<ui::ViewController> viewController() const;

  void setPreviewController(std::weak_ptr<ui::ViewController> controller) { previewController_ = std::move(controller); }
  const std::string& filePath() const { return filePath_; }
  const std::string& fileName() const { return fileName_; }
  int index() const { return index_; }
  const std::optional<std::string>& svdtFilename() const { return svdtFilename_; }

  DrawingBoard& board() const { return *viewDraw_; }
  const std::shared_ptr<ui::View>& viewTop() const { return viewTop_; }
  const std::shared_ptr<ui::View>& viewBottom() const { return viewBottom_; }
  const std::shared_ptr<ui::Button>& answerButton() const { return answerButton_; }
  const std::shared_ptr<ui::Button>& btnPlay() const { return btnPlay_; }
  const std::shared_ptr<ui::Button>& btnVolume() const { return btnVolume_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::ImageView>& voiceImageView() const { return voiceImageView_; }
  const std::shared_ptr<ui::Slider>& sliderVolume() const { return sliderVolume_; }
  const std::shared_ptr<ui::Label>& curTimeLabel() const { return curTimeLabel_; }
  const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }

 private:
  std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, void (TskPreviewView::*action)());
  void setVolumeIcons(bool muted);
  void showNavigationBarAgain() const;
  double statusBarHeight() const;

  std::shared_ptr<DrawingBoard> viewDraw_;
  std::optional<std::string> svdtFilename_;
  std::string filePath_, fileName_;
  int index_ = -1;
  std::weak_ptr<ui::ViewController> previewController_;
  // The view controller found when the view was added, for closing after it
  // has left its superview.
  mutable std::weak_ptr<ui::ViewController> shownBy_;

  std::shared_ptr<ui::View> viewTop_, viewBottom_;
  std::shared_ptr<ui::Button> backButton_, answerButton_, btnPlay_, btnVolume_;
  std::shared_ptr<ui::ImageView> indicator_, voiceImageView_;
  std::shared_ptr<ui::Label> curTimeLabel_, durationLabel_;
  std::shared_ptr<ui::Slider> sliderVolume_;
};
