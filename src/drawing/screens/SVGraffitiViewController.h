#pragma once

// SVGraffitiViewController: the screen on which the user draws over a photo
// and sends the result. Two modes, chosen by the opener (GraffitiScreenInputs):
//   0 question-answer: a photo is put on the board (the opener's, or one the
//     camera opened at first appearance takes), the record button records the
//     drawing with the voice, the preview replays it, and send hands over the
//     track package (or, before any recording, the still picture);
//   1 doodle: drawing at once in red on the opener's photo, a blank board or
//     photos from the album or the camera; send hands over a still JPEG.
// The screen holds a DrawingBoard, the toolbar (GraffitiBottomView), the pen
// picker (TskHuabiView, tag 21301) and the placed photos (GraffitiPreview,
// fixed into the drawing when the board next resumes). The result goes to
// the opener's GraffitiViewDelegate, which closes the screen; the screen
// never closes itself after sending.
//
// Recording: recordState 0 new, 1 a recording asked for (runs, or its alert
// is open), 2 paused, 3 idle or finished. The finish writes the track and the
// package on a high-priority global queue under the "生成视频文件..." overlay;
// the package is $HOME/tmp/sv.svpk, the still $HOME/tmp/track.jpg, both
// overwritten by the next use. Leaving the screen mid-recording cancels the
// board's capture and microphone; the preview replays the package where it
// lies (no copy is made). A recording pauses while the application is
// inactive and goes on when it is active again (unless the user had paused
// it). A camera this screen opened and that is still up closes when the
// screen leaves its stack. Main thread only, but for the finish.

#include <atomic>
#include <memory>
#include <string>

#include "common/navigation/CameraScreenInputs.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "drawing/screens/GraffitiBottomView.h"
#include "drawing/screens/GraffitiPreview.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"

namespace ui {
class ActivityIndicatorView;
class Button;
}  // namespace ui
class DrawingBoard;
class TskPreviewView;

class SVGraffitiViewController : public ui::ViewController,
                                 public GraffitiScreenInputs,
                                 public GraffitiBottomDelegate,
                                 public PreviewDelegate,
                                 public CameraDelgate,
                                 public ui::AlertViewDelegate {
 public:
  static constexpr long kColorPaneTag = 21301;
  static constexpr long kMicrophoneAlertTag = 88;
  static constexpr long kRecordAgainAlertTag = 80;
  static constexpr double kToolbarHeight = 45;
  static constexpr double kBarsHeight = 64;
  static constexpr const char* kBackgroundFile = "tmp/track1.jpg";
  static constexpr const char* kStillFile = "tmp/track.jpg";
  static constexpr const char* kProgressText = "生成视频文件...";

  ~SVGraffitiViewController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewDidDisappear(bool animated) override;
  void willMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;

  // Navigation bar.
  void backToInGraffitiTop();
  void pressCameraBtn();

  // GraffitiBottomDelegate.
  void doRecordInGraffitiBottom(ui::Button& record) override;
  void doPenInGraffitiBottom() override;
  void doEraserInGraffitiBottom() override;
  void doClearInGraffitiBottom() override;
  void doPreviewInGraffitiBottom() override;
  void doPhotoInGraffitiBottom() override;
  void doCameraInGraffitiBottom() override;
  void doSendInGraffitiBottom() override;

  // The pen picker.
  void showColorPane();
  void hiddenColorPane();
  // A touch went down on the board: the pen picker goes, pending photos are fixed.
  void drawBegin();
  void changeColor(int index);
  void changeSize(int index);
  int getCurrentColorIndex() const;
  int getCurrentPointWidthIndex() const;

  // Photos: placed fitted and centred, selected by a touch, fixed into the
  // drawing by renderImageToViewDraw.
  void addImageToDrawBoard(const std::shared_ptr<ui::Image>& image);
  void imageTouchAction(const std::shared_ptr<GraffitiPreview>& photo) override;
  void renderImageToViewDraw();

  // Snapshots at the screen scale; each returns the path written.
  std::string saveBackgroundImage();
  std::string saveBackgroundImageAndDrawLine();

  // Recording controls.
  void record();
  void startRec();
  // true pauses the capture run; false fixes pending photos in and resumes it.
  void stopOrBeginRect(bool pause);
  void endRec();
  void applicationWillResignActive();
  void applicationDidBecomeActive();
  void showIndicator();
  void hiddenIndicator();

  // CameraDelgate.
  void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int orientation) override;
  void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                 const std::shared_ptr<ui::Image>& image) override;

  // AlertViewDelegate.
  void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

  DrawingBoard& board() const { return *viewDraw_; }
  const std::shared_ptr<GraffitiBottomView>& graffitiBottomView() const { return graffitiBottomView_; }
  int recordState() const { return recordState_; }
  bool finishing() const { return finishing_; }
  const std::shared_ptr<ui::View>& progressView() const { return viewProgess_; }
  double imageWidth() const { return imageWidth_; }
  double imageHeight() const { return imageHeight_; }

 private:
  std::shared_ptr<SVGraffitiViewController> self();
  void beginVoiceRecording();
  void removeSelectionMarks();
  void setRecordButtonLook(bool recording);
  void presentCamera(const std::string& title);
  void alert(const std::string& message) const;
  void postRecordOrNot(int status) const;
  void loadIndicatorView();

  std::shared_ptr<DrawingBoard> viewDraw_;
  std::shared_ptr<GraffitiBottomView> graffitiBottomView_;
  std::shared_ptr<ui::View> viewProgess_;
  std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
  std::shared_ptr<TskPreviewView> preview_;
  std::shared_ptr<ui::Button> currentBtn_;
  std::weak_ptr<ui::ViewController> camera_;
  double imageWidth_ = 0;
  double imageHeight_ = 0;
  bool needSaveBackground_ = false;
  int countForShowCameraVC_ = 0;
  int recordState_ = 0;
  int startRectCountTag_ = 0;
  bool bTskMsg_ = false;
  bool isRestartRecord_ = false;
  bool isStop_ = false;
  // What the record button found, given back when the user declines its alert.
  int stateBeforeAsk_ = 0;
  bool tskMsgBeforeAsk_ = false;
  std::atomic<bool> finishing_{false};
};
