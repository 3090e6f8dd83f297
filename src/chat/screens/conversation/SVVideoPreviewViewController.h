#pragma once

// SVVideoPreviewViewController: the full-screen viewer of a drawing
// recording that a tap on its bubble opens (by class name, with the row's
// "autoID", "sessionID" and "strMediaName"). It replays the package
// (Documents/<strMediaName>) on the drawing board made by class name
// (DrawingBoardInputs; a plain view stands in while none is registered),
// fetching it first over the chat file service behind a wait panel when it
// is missing. Top bar: back and, for received recordings, "解答", which
// opens the drawing screen over a still of the board; what that screen
// sends is posted as "SVVideoPreviewSendMessage" (object: {"filePath",
// "type", "duration"}) for the conversation below. Bottom bar: progress,
// elapsed and total time, play/stop and volume with its slider. A tap
// elsewhere slides the bars out and back.
//
// A failed download removes only the partial file of this viewer's own
// download (in the user's media folder, under a key that is safe as a path),
// never a file a message names.
//
// Made by class name; main thread only (the board's end-of-replay report is
// moved to the main queue).

#include <memory>
#include <string>

#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/conversation/RecordingViewerInputs.h"
#include "chat/store/MessageData.h"
#include "common/base/SVUIViewController.h"
#include "common/navigation/DrawingBoardInputs.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Slider.h"

class SVVideoPreviewViewController : public SVUIViewController,
                                     public RecordingViewerInputs,
                                     public GraffitiViewDelegate,
                                     public SVDrawDelegate,
                                     public SVChatMessageCenterDelegate {
 public:
  static constexpr const char* kSendNotification = "SVVideoPreviewSendMessage";

  std::string className() const override { return kScreen.className(); }
  void init() override;
  ~SVVideoPreviewViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void showRecording(int64_t sessionID, int64_t autoID) override;

  std::shared_ptr<MessageData> message;
  bool status = false;  // the bars are out

  const std::shared_ptr<ui::View>& viewDraw() const { return viewDraw_; }
  std::shared_ptr<DrawingBoardInputs> board() const { return std::dynamic_pointer_cast<DrawingBoardInputs>(viewDraw_); }
  const std::shared_ptr<ui::View>& viewTop() const { return viewTop_; }
  const std::shared_ptr<ui::View>& viewBottom() const { return viewBottom_; }
  const std::shared_ptr<ui::Button>& answerButton() const { return answerButton_; }
  const std::shared_ptr<ui::Button>& btnPlay() const { return btnPlay_; }
  const std::shared_ptr<ui::Button>& btnVolume() const { return btnVolume_; }
  const std::shared_ptr<ui::ImageView>& voiceImageView() const { return voiceImageView_; }
  const std::shared_ptr<ui::Slider>& sliderVolume() const { return sliderVolume_; }
  const std::shared_ptr<ui::View>& activityBg() const { return activityBg_; }
  // Documents joined with the message's media name.
  std::string packagePath() const;

  void loadview();
  void loadVideo();
  void downLoadVideo();
  void showActivity();
  void removeActivity();
  void doReturn();
  void clickAnswerButton();
  void playOrStop();
  void doVolume();
  void doChangeVolume();
  void sliderChange();
  void doTap();
  std::shared_ptr<ui::Image> saveBackgroundImage();
  void messageDownloadSuccessed(const MessageData& downloaded);

  void fileDownSuccessed(const SVChatMessageCenterDelegate::Model& model) override;
  void fileDownError(const SVChatMessageCenterDelegate::Model& model, int32_t errorCode) override;
  void callbackFinishPreview() override;
  void toSendGraffiti(ui::ViewController& screen, int64_t duration, const std::string& videoFilePath) override;
  void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) override;

 private:
  std::shared_ptr<SVVideoPreviewViewController> self();
  void setControlsEnabled(bool enabled);
  void startReplay();
  void popToConversation();

  std::shared_ptr<ui::View> viewDraw_;
  std::shared_ptr<ui::View> viewTop_;
  std::shared_ptr<ui::View> viewBottom_;
  std::shared_ptr<ui::Button> answerButton_;
  std::shared_ptr<ui::Button> btnPlay_;
  std::shared_ptr<ui::Button> btnVolume_;
  std::shared_ptr<ui::ImageView> voiceImageView_;
  std::shared_ptr<ui::Slider> sliderVolume_;
  std::shared_ptr<ui::View> activityBg_;
  std::shared_ptr<ui::ImageView> indicator_;
  std::shared_ptr<ui::Label> curTimeLabel_;
  std::shared_ptr<ui::Label> durationLabel_;
  bool initialized_ = false;
};
