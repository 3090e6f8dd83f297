#pragma once

// SVURSearchBar: the search bar at the top of the contact lists: a text field
// on the stretched "SVURSearchBackground" image, a cancel button "取消" shown
// only while searching, and the bar's colours (bar tint, tint, border) that the
// search overlay swaps while it runs. Edits reach the delegate.
//
// Made with ui::View::make<SVURSearchBar>(frame); the delegate is held
// weakly; main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/TextField.h"
#include "platform/ui/views/Button.h"

class SVURSearchBar;

class SVURSearchBarDelegate {
 public:
  virtual ~SVURSearchBarDelegate() = default;
  virtual void searchBarTextDidBeginEditing(SVURSearchBar& /*bar*/) {}
  virtual void searchBarTextDidChange(SVURSearchBar& /*bar*/, const std::string& /*text*/) {}
  virtual void searchBarSearchButtonClicked(SVURSearchBar& /*bar*/) {}
  virtual void searchBarCancelButtonClicked(SVURSearchBar& /*bar*/) {}
};

class SVURSearchBar : public ui::View, public ui::TextFieldDelegate {
 public:
  static constexpr const char* kCancelTitle = "取消";

  std::string className() const override { return "SVURSearchBar"; }
  void initWithFrame(const ui::Rect& frame) override;
  void layoutSubviews() override;

  std::shared_ptr<SVURSearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVURSearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::string& text() const { return textField_->text(); }
  // From code: the delegate is not told.
  void setText(const std::string& text) { textField_->setText(text); }
  void setPlaceholder(const std::string& placeholder) { textField_->setPlaceholder(placeholder); }
  bool showsCancelButton() const { return !cancelButton_->isHidden(); }
  void setShowsCancelButton(bool shows);

  const ui::Color& barTintColor() const { return barTintColor_; }
  void setBarTintColor(const ui::Color& color);
  const ui::Color& tintColor() const { return tintColor_; }
  void setTintColor(const ui::Color& color) { tintColor_ = color; }

  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  void textFieldDidBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 private:
  std::weak_ptr<SVURSearchBarDelegate> delegate_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::Button> cancelButton_;
  ui::Color barTintColor_ = ui::Color::white(1);
  ui::Color tintColor_ = ui::Color::rgb255(0, 183, 0);
};
