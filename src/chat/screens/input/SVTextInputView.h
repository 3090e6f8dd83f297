#pragma once

// SVTextInputView: the input bar at the foot of a conversation screen. It
// joins the button strip and its growing text view, the hold-to-talk view,
// the emoticon panel, the more panel and, in public-account conversations
// with menus (chat type 2), the menu bar. It switches between four ways of
// input (keyboard text, hold-to-talk, emoticon panel, more panel), moves
// itself and the conversation's table with the keyboard and the panels, and
// hands typed text to its delegate in pieces of at most 500 UTF-16 units,
// cut between code points (a surrogate pair is never split). Drawings go to
// the delegate too; pictures from the camera or the album go to the chat
// picture screen, which sends them itself.
//
// The bar is taller (selfHeight, 300 at first) than what shows: it rests at
// y = H - h, with h the strip's content height (45 for one line), and rises
// to H - h - K while something of height K (keyboard or a 216-point panel)
// sits under the strip; the panels hang below the strip at y = h or are
// parked at h + 216.
//
// Made with create(frame, chatType, parent, account); the conversation
// screen keeps it in its view, gives it its delegate and table and calls
// addObserver / removeObserver as it appears and goes. The screens it opens
// (drawing, camera, favourites by class name; the album picker, the picture
// screen) are InputBarScreens' job. Main thread only; the delegate is held
// weakly.

#include <memory>
#include <string>

#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/input/InputOpenedScreens.h"
#include "chat/screens/input/SVChatAddMoreView.h"
#include "chat/screens/input/SVGrowingTextView.h"
#include "chat/screens/input/SVTextInputControlView.h"
#include "chat/screens/input/SVTextInputViewDelegate.h"
#include "chat/screens/publicmenu/SVPulicNumberTextView.h"
#include "common/emotion/SVFaceDisPlayView.h"
#include "common/voice/SVAudioRecordingView.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/scroll/TableView.h"

class InputBarScreens;

class SVTextInputView : public ui::View,
                        public SVTextInputControlViewDelegate,
                        public SVPulicNumberTextViewDelegate,
                        public SVChatAddMoreViewDelegate,
                        public SVFaceDisplayViewDelegate,
                        public SVGrowingTextViewDelegate,
                        public GraffitiViewDelegate,
                        public CameraDelgate {
 public:
  static constexpr std::size_t kMaxUnits = 500;
  static constexpr double kPanelHeight = 216;
  static constexpr double kBarsHeight = 64;
  static constexpr double kInitialHeight = 300;
  static constexpr const char* kNoLibraryTitle = "连接到图片库错误";

  static std::shared_ptr<SVTextInputView> create(const ui::Rect& frame, int chatType,
                                                 const std::shared_ptr<ui::ViewController>& parent,
                                                 const std::shared_ptr<SVModelPublic>& arrChatMenuInfo);
  ~SVTextInputView() override;
  std::string className() const override { return "SVTextInputView"; }

  void setDelegate(const std::shared_ptr<SVTextInputViewDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<SVTextInputViewDelegate> delegate() const { return delegate_.lock(); }
  void setTableView(const std::shared_ptr<ui::TableView>& table) { tableView_ = table; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVTextInputControlView>& textInputControl() const { return textInputControl_; }
  const std::shared_ptr<SVGrowingTextView>& growingTextView() const { return growingTextView_; }
  const std::shared_ptr<SVAudioRecordingView>& audioRecordView() const { return audioRecordView_; }
  const std::shared_ptr<SVPulicNumberTextView>& publicNumberTextView() const { return publicNumberTextView_; }
  const std::shared_ptr<SVChatAddMoreView>& moreOptionBackgroundView() const { return moreView_; }
  const std::shared_ptr<SVFaceDisPlayView>& faceView() const { return faceView_; }

  int clickType() const { return clickType_; }
  int clickAddFlag() const { return clickAddFlag_; }
  int clickFaceFlag() const { return clickFaceFlag_; }
  int clickLuyinFlag() const { return clickLuyinFlag_; }
  int keyboardHeight() const { return keyboardHeight_; }
  int curve() const { return curve_; }
  double selfHeight() const { return selfHeight_; }

  void addObserver();
  void removeObserver();
  // Puts everything away: keyboard and panels down.
  void growTextViewresignFirstResponder();
  // After the keyboard hid: lowers the bar when nothing took the band.
  void followHiddenKeyboard();
  // Stops observing and clears the parts' delegates.
  void teardown();

  // The first view controller up the superview chain, or nullptr.
  std::shared_ptr<ui::ViewController> getController() const;
  std::shared_ptr<ui::NavigationController> getNavigationCtl() const;

  // Hands the text view's text to the delegate in pieces of at most 500 units.
  void controlMessageCount();
  // The album's result: the picture scaled to the screen, then the picture screen.
  void imagePickerControllerDidFinishPickingImage(const std::shared_ptr<ui::Image>& image);

  // Strip and menu bar
  void luyingButtongClicked() override;
  void faceButtonClicked() override;
  void addMoreButtonClicked() override;
  void tskButtonClicked(int chatType) override;
  void PulicNumberTextViewDelegateclickChangeButton(ui::Button& button) override;
  void PulicNumberTextViewDelegateClickMoreButton(ui::Button& button) override;
  // More panel
  void clickMoreButton(ui::Button& button) override;
  // Emoticon panel
  void intputFaceCodeStr(const std::string& code) override;
  void clickFaceDeleteButton() override;
  void clickFaceSendButton() override;
  // Growing text view
  void growingTextViewDidBeginEditing(SVGrowingTextView&) override;
  void growingTextViewDidEndEditing(SVGrowingTextView&) override;
  bool growingTextViewShouldReturn(SVGrowingTextView&) override;
  void growingTextViewWillChangeHeight(SVGrowingTextView&, double height) override;
  // Drawing screen
  void toSendGraffiti(ui::ViewController& screen, int64_t duration, const std::string& videoFilePath) override;
  void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) override;
  // Camera screen
  void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image,
                     int orientation) override;
  void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                 const std::shared_ptr<ui::Image>& image) override;

 private:
  void build(int chatType, const std::shared_ptr<ui::ViewController>& parent,
             const std::shared_ptr<SVModelPublic>& account);
  std::shared_ptr<SVTextInputView> self();
  double screenWidth() const;
  double screenHeight() const;
  // h: the strip's content height.
  double stripHeight() const;
  ui::AnimationOptions curveOptions() const;
  void changeMode();
  void intputViewAnimationWithType(int type);
  void tableViewAnimationWithTime(double time, bool withCurve);
  void showText();
  void returnToMenu();
  void keyboardWillShow(const rt::Notification& notification);
  void setButtonImages(const std::shared_ptr<ui::Button>& button, const char* normal, const char* highlighted);

  std::weak_ptr<SVTextInputViewDelegate> delegate_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVTextInputControlView> textInputControl_;
  std::shared_ptr<SVGrowingTextView> growingTextView_;
  std::shared_ptr<SVAudioRecordingView> audioRecordView_;
  std::shared_ptr<SVPulicNumberTextView> publicNumberTextView_;
  std::shared_ptr<SVChatAddMoreView> moreView_;
  std::shared_ptr<SVFaceDisPlayView> faceView_;
  std::shared_ptr<InputBarScreens> screens_;  // the screens it opens
  int chatType_ = 1;
  int clickType_ = 0;
  int clickAddFlag_ = -1;
  int clickFaceFlag_ = -1;
  int clickLuyinFlag_ = -1;
  int keyboardHeight_ = 0;
  int curve_ = 7;
  double selfHeight_ = kInitialHeight;
  bool observing_ = false;
};
