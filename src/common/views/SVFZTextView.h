#pragma once

// SVFZTextView: a text view (system font 13, corner radius 5) with a
// placeholder shown while its text is empty, which can grow with its text:
// with autoChangeFrame set, every text change resizes the view to its
// content while the content is below 84 points high (and tells svDelegate
// didChangeFrame); from 84 points on the view keeps its size and scrolls.
// It listens to every text view's change notification, as the platform posts
// them, and stops when it goes.
//
// Made with ui::View::make<SVFZTextView>(frame); the delegate is held weakly.
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Label.h"

class SVFZTextViewDelegate {
 public:
  virtual ~SVFZTextViewDelegate() = default;
  virtual void didChangeFrame() = 0;
};

class SVFZTextView : public ui::TextView {
 public:
  static constexpr double kMaxGrowHeight = 84;

  ~SVFZTextView() override;
  std::string className() const override { return "SVFZTextView"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  bool autoChangeFrame() const { return autoChangeFrame_; }
  void setAutoChangeFrame(bool autoChange) { autoChangeFrame_ = autoChange; }
  std::shared_ptr<SVFZTextViewDelegate> svDelegate() const { return svDelegate_.lock(); }
  void setSvDelegate(const std::shared_ptr<SVFZTextViewDelegate>& delegate) { svDelegate_ = delegate; }
  const std::shared_ptr<ui::Label>& placeHolderLabel() const { return placeHolderLabel_; }

  // A text view's text changed: the placeholder, then the frame.
  void textChanged();
  // Grows the frame to the content while it is below kMaxGrowHeight.
  void adjustFrame();

 private:
  void refreshPlaceholder();

  std::string placeholder_;
  bool autoChangeFrame_ = false;
  std::weak_ptr<SVFZTextViewDelegate> svDelegate_;
  std::shared_ptr<ui::Label> placeHolderLabel_;
};
