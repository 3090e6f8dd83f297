#pragma once

// SVFZCommentInputView: the comment bar of the friend zone, in two forms.
//
// The floating bar (shareInstance, one per process) covers the key window
// while in use: its strip rides on the keyboard or on the 216-point face
// panel, rests at oriFrame when neither is up, and a tap outside the strip and
// the panel hides it. Send (the Return key, the panel's "发送") refuses an
// empty text ("不能回复空内容") and one over 500 UTF-16 units ("输入文本过长"),
// else hands the text as typed, with what is commented on (userInfo) and the
// comment answered (secondUserInfo), to the delegate and hides the bar.
// Hiding posts "kNotificationCommentInputViewHidden" and takes the bar out of
// the window.
//
// A docked bar (createWithBottomBarFrame) sits at the bottom of its screen and
// only stands for the floating one: a tap on it gives the floating bar its
// delegate, what is answered and its prompt, and opens it over itself.
//
// Main thread only. The delegate is held weakly; the floating bar is reset
// with the singletons.

#include <memory>
#include <string>

#include "common/emotion/SVFaceDisPlayView.h"
#include "friendzone/screens/comment/SVFZCommentInputAccView.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/View.h"

class SVFZCommentInputViewDelegate {
 public:
  virtual ~SVFZCommentInputViewDelegate() = default;
  virtual void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                           const std::shared_ptr<rt::Object>& secondUserInfo) {
    (void)text, (void)userInfo, (void)secondUserInfo;
  }
  virtual void inputViewDidHidden() {}
};

class SVFZCommentInputView : public ui::View,
                             public SVFZCommentInputAccViewDelegate,
                             public SVFaceDisplayViewDelegate,
                             public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kHiddenNotification = "kNotificationCommentInputViewHidden";
  static constexpr const char* kShowNotification = "kNotificationCommentInputViewShow";
  static constexpr const char* kEmptyText = "不能回复空内容";
  static constexpr const char* kTooLongText = "输入文本过长";
  static constexpr const char* kFaceImage = "biaoqing2";
  static constexpr const char* kKeyboardImage = "jianpan2";
  static constexpr std::size_t kMaxLength = 500;
  static constexpr double kStripHeight = 38;
  static constexpr double kStripWidth = 320;
  static constexpr double kPanelHeight = 216;
  static constexpr double kFaceAnimation = 0.314;
  static constexpr double kHideAnimation = 0.15;

  // The floating bar, made on first use; every call puts oriFrame back at the screen's bottom.
  static std::shared_ptr<SVFZCommentInputView> shareInstance();
  // A docked bar of the screen's, at `frame`.
  static std::shared_ptr<SVFZCommentInputView> createWithBottomBarFrame(const ui::Rect& frame);

  std::string className() const override { return "SVFZCommentInputView"; }
  ~SVFZCommentInputView() override;

  bool isDocked() const { return inpView_ != nullptr; }
  // The floating form's strip (nullptr when docked) and the docked form's.
  const std::shared_ptr<SVFZCommentInputAccView>& commentInputView() const { return commentInputView_; }
  const std::shared_ptr<SVFZCommentInputAccView>& inpView() const { return inpView_; }
  // The strip of this form.
  const std::shared_ptr<SVFZCommentInputAccView>& strip() const { return isDocked() ? inpView_ : commentInputView_; }
  const std::shared_ptr<SVFaceDisPlayView>& faceView() const { return faceView_; }

  ui::Rect oriFrame() const { return oriFrame_; }
  void setOriFrame(const ui::Rect& frame) { oriFrame_ = frame; }
  std::shared_ptr<SVFZCommentInputViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZCommentInputViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<rt::Object>& userInfo() const { return userInfo_; }
  void setUserInfo(std::shared_ptr<rt::Object> info) { userInfo_ = std::move(info); }
  const std::shared_ptr<rt::Object>& secondUserInfo() const { return secondUserInfo_; }
  void setSecondUserInfo(std::shared_ptr<rt::Object> info) { secondUserInfo_ = std::move(info); }
  const std::string& leftString() const { return leftString_; }
  // The prompt: the floating strip's placeholder (only kept when docked).
  void setLeftString(const std::string& text);
  const std::string& barPlaceHolder() const { return barPlaceHolder_; }
  // The docked strip's placeholder.
  void setBarPlaceHolder(const std::string& text);
  long locationIndex() const { return locationIndex_; }
  void setLocationIndex(long index) override { locationIndex_ = index; }
  bool willChange() const override { return willChange_ != 0; }

  void show();
  void hide();
  // Checks the text and hands it over with the bar's own userInfo and secondUserInfo.
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                   const std::shared_ptr<rt::Object>& secondUserInfo);

  // From the strip.
  void sendComment(const std::string& text) override;
  void coverBtnClick(SVFZCommentInputAccView& strip) override;
  void countenanceTouch(SVFZCommentInputAccView& strip) override;
  // From the face panel.
  void intputFaceCodeStr(const std::string& code) override;
  void clickFaceDeleteButton() override;
  void clickFaceSendButton() override;
  // Touches on the strip or the face panel never hide the bar.
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;

  void keyboardWillShow(const rt::Notification& notification);
  void keyboardWillHide(const rt::Notification& notification);
  void showFaceView();
  void hideFaceView();

 private:
  void setUpFloating();
  void setUpDocked();
  void handOver(bool withFaces);
  void didStop();
  void replaceText(const std::string& text);

  std::shared_ptr<SVFZCommentInputAccView> commentInputView_;
  std::shared_ptr<SVFZCommentInputAccView> inpView_;
  std::shared_ptr<SVFaceDisPlayView> faceView_;
  ui::Rect oriFrame_;
  std::weak_ptr<SVFZCommentInputViewDelegate> delegate_;
  std::shared_ptr<rt::Object> userInfo_;
  std::shared_ptr<rt::Object> secondUserInfo_;
  std::string leftString_;
  std::string barPlaceHolder_;
  long locationIndex_ = 0;
  int willChange_ = 0;
};
