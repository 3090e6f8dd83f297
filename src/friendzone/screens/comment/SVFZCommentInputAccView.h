#pragma once

// SVFZCommentInputAccView: the visible strip of the comment bar (38 points
// high when made): the text field on its rounded background, an invisible
// cover button over the field (shown only in the docked bar, where it opens
// the floating bar) and the face/keyboard toggle at the right end. Return in
// the field sends instead of breaking the line.
//
// Made with make<SVFZCommentInputAccView>(frame); owned by its bar; the
// delegate is held weakly. Main thread only.

#include <memory>
#include <string>

#include "common/views/SVFZTextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVFZCommentInputAccView;

class SVFZCommentInputAccViewDelegate {
 public:
  virtual ~SVFZCommentInputAccViewDelegate() = default;
  virtual void sendComment(const std::string& text) = 0;
  virtual void coverBtnClick(SVFZCommentInputAccView& strip) = 0;
  virtual void countenanceTouch(SVFZCommentInputAccView& strip) = 0;
  // Where the next face code goes in (UTF-16 units), kept current by the strip.
  virtual void setLocationIndex(long index) { (void)index; }
  // Whether the bar itself is replacing the text (its selection change then moves nothing).
  virtual bool willChange() const { return false; }
};

class SVFZCommentInputAccView : public ui::ImageView,
                                public ui::TextViewDelegate,
                                public SVFZTextViewDelegate {
 public:
  static constexpr double kHeight = 38;
  static constexpr const char* kBackground = "SVFZshulukuang_bg";
  static constexpr const char* kFieldBackground = "SVFZchat_shulukuang";
  static constexpr const char* kKeyboardImage = "jianpan2@2x";
  static constexpr double kFaceAnimation = 0.314;

  std::string className() const override { return "SVFZCommentInputAccView"; }
  void initWithFrame(const ui::Rect& frame) override;
  void setFrame(const ui::Rect& frame) override;

  const std::shared_ptr<SVFZTextView>& contentTextView() const { return contentTextView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Button>& coverBtn() const { return coverBtn_; }
  const std::shared_ptr<ui::Button>& countenanceBtn() const { return countenanceBtn_; }
  const std::shared_ptr<ui::Button>& countenanceCoverBtn() const { return countenanceCoverBtn_; }
  // A button of the owner's that forwards countenanceTouch to the delegate.
  void setCountenanceCoverBtn(const std::shared_ptr<ui::Button>& button);
  bool showCountenance() const { return showCountenance_; }
  void setShowCountenance(bool show) { showCountenance_ = show; }
  std::shared_ptr<SVFZCommentInputAccViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZCommentInputAccViewDelegate>& delegate) { delegate_ = delegate; }

  // The face button: the docked strip hands over to the floating bar; the
  // floating strip swaps keyboard and face panel.
  void countenanceTouch();
  void coverBtnClick();
  void countenanceCoverTouch();
  // Passes the field's text to the delegate.
  void send();
  void onOK() { send(); }
  // Posts the text view's change notification.
  void onEnterText();

  // The text view reports a new height: the strip grows or shrinks keeping its bottom edge.
  void didChangeFrame() override;
  bool textView(ui::TextView& textView, rt::Range range, const std::string& text) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidChangeSelection(ui::TextView& textView) override;

 private:
  std::weak_ptr<SVFZCommentInputAccViewDelegate> delegate_;
  std::shared_ptr<SVFZTextView> contentTextView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Button> coverBtn_;
  std::shared_ptr<ui::Button> countenanceBtn_;
  std::shared_ptr<ui::Button> countenanceCoverBtn_;
  bool showCountenance_ = false;
  bool adjstFrame_ = false;
};
