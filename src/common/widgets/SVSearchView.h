#pragma once

// SVSearchView: a search field on a white ground (corner radius 6) in a grey
// strip, with a hint (magnifier and "搜点什么吧") centred in it that slides to
// the left edge while the field is edited and back when editing ends with an
// empty field. The delegate hears every change (the text as it will read)
// and the end of editing.
//
// Made with ui::View::make<SVSearchView>(frame); the delegate is held weakly.
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/TextField.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVSearchView;

class SVSearchViewDelegate {
 public:
  virtual ~SVSearchViewDelegate() = default;
  virtual void searchViewDidFinishInputWithText(SVSearchView& /*view*/, const std::string& /*text*/) {}
  virtual void searchViewDidChangeInputWithText(SVSearchView& /*view*/, const std::string& /*text*/) {}
};

class SVSearchView : public ui::View, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kHint = "搜点什么吧";

  std::string className() const override { return "SVSearchView"; }
  void initWithFrame(const ui::Rect& frame) override;

  std::shared_ptr<SVSearchViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVSearchViewDelegate>& delegate) { delegate_ = delegate; }
  // Ends editing of the field.
  void resFirstResponder();

  const std::shared_ptr<ui::TextField>& inputField() const { return inputField_; }
  const std::shared_ptr<ui::Label>& placeHoldLabel() const { return placeHoldLabel_; }
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::View>& inputBackground() const { return inputBackground_; }

  void textFieldDidBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textField(ui::TextField& field, rt::Range range, const std::string& replacement) override;

 private:
  std::weak_ptr<SVSearchViewDelegate> delegate_;
  std::shared_ptr<ui::View> inputBackground_;
  std::shared_ptr<ui::TextField> inputField_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> placeHoldLabel_;
};
