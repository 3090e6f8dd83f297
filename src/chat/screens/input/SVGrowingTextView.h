#pragma once

// SVGrowingTextView: the chat input's multi-line text field. It wraps a text
// view that grows with its text from minNumberOfLines to maxNumberOfLines
// (one to three in the input bar); beyond the maximum the text scrolls. Each
// height change is reported to the delegate with the new height before the
// view resizes. The return key is offered to the delegate first: when it
// answers true (it used the key) no line break goes into the text.
//
// Made with make<SVGrowingTextView>(frame): the frame's height is the height
// of one line. Main thread only; the delegate is held weakly.

#include <memory>
#include <string>

#include "platform/ui/input/TextView.h"

class SVGrowingTextView;

class SVGrowingTextViewDelegate {
 public:
  virtual ~SVGrowingTextViewDelegate() = default;
  virtual bool growingTextViewShouldBeginEditing(SVGrowingTextView&) { return true; }
  virtual bool growingTextViewShouldEndEditing(SVGrowingTextView&) { return true; }
  virtual void growingTextViewDidBeginEditing(SVGrowingTextView&) {}
  virtual void growingTextViewDidEndEditing(SVGrowingTextView&) {}
  // True: the key was handled and inserts nothing.
  virtual bool growingTextViewShouldReturn(SVGrowingTextView&) { return false; }
  virtual void growingTextViewWillChangeHeight(SVGrowingTextView&, double height) { (void)height; }
  virtual void growingTextViewDidChangeSelection(SVGrowingTextView&) {}
};

class SVGrowingTextView : public ui::View, public ui::TextViewDelegate {
 public:
  std::string className() const override { return "SVGrowingTextView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setDelegate(const std::shared_ptr<SVGrowingTextViewDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<SVGrowingTextViewDelegate> delegate() const { return delegate_.lock(); }
  const std::shared_ptr<ui::TextView>& internalTextView() const { return textView_; }

  const std::string& text() const { return textView_->text(); }
  // Sets the text from code and fits the height to it.
  void setText(const std::string& text);
  void setFont(const ui::Font& font);
  void setMinNumberOfLines(int lines);
  void setMaxNumberOfLines(int lines);
  int minNumberOfLines() const { return minLines_; }
  int maxNumberOfLines() const { return maxLines_; }
  double minHeight() const { return minHeight_; }
  double maxHeight() const;

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // Whether the inner text view has the keyboard.
  bool isEditingText() const { return textView_->isFirstResponder(); }

  // TextViewDelegate
  bool textViewShouldBeginEditing(ui::TextView&) override;
  bool textViewShouldEndEditing(ui::TextView&) override;
  void textViewDidBeginEditing(ui::TextView&) override;
  void textViewDidEndEditing(ui::TextView&) override;
  bool textView(ui::TextView&, rt::Range range, const std::string& text) override;
  void textViewDidChange(ui::TextView&) override;
  void textViewDidChangeSelection(ui::TextView&) override;

 private:
  // The height the text needs, within the line bounds.
  double fittingHeight() const;
  void refitHeight();

  std::shared_ptr<ui::TextView> textView_;
  std::weak_ptr<SVGrowingTextViewDelegate> delegate_;
  int minLines_ = 1;
  int maxLines_ = 3;
  double minHeight_ = 0;
};
