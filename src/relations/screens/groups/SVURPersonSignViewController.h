#pragma once

// SVURPersonSignViewController: the full-screen editor of one multi-line text
// (a group description, type 0, or a personal signature, type 1) with its
// length counter "n/max " and a placeholder by type. "完成" hands the text to
// contentCallback and pops; the back button pops without calling it.
//
// Lengths count UTF-16 units. The text never grows past maxLength: typing is
// refused once the text is that long, and a longer text (a paste) is cut to
// maxLength on a character boundary, never inside a surrogate pair.
//
// Made with ui::ViewController::make<SVURPersonSignViewController>(), or by
// class name (PersonSignInputs); owned by the navigation controller. Main
// thread only; nothing here fails.

#include <functional>
#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/PersonSignInputs.h"
#include "platform/ui/input/TextView.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class SVURPersonSignViewController : public SVUIViewController,
                                     public ui::TextViewDelegate,
                                     public PersonSignInputs {
 public:
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kGroupPlaceholder = "请输入群描述";
  static constexpr const char* kSignPlaceholder = "请输入个性签名";

  std::string className() const override { return "SVURPersonSignViewController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  const std::string& contentText() const { return contentText_; }
  void setContentText(const std::string& text) override { contentText_ = text; }
  int type() const { return type_; }
  void setType(int type) override { type_ = type; }
  const std::string& centerTitle() const { return centerTitle_; }
  void setCenterTitle(const std::string& title) override { centerTitle_ = title; }
  const std::string& theRightTitle() const { return theRightTitle_; }
  void setTheRightTitle(const std::string& title) override { theRightTitle_ = title; }
  int maxLength() const { return maxLength_; }
  void setMaxLength(int length) override { maxLength_ = length; }
  void setContentCallback(std::function<void(const std::string&)> callback) override {
    contentCallback_ = std::move(callback);
  }

  bool textView(ui::TextView& textView, rt::Range range, const std::string& text) override;
  void textViewDidChange(ui::TextView& textView) override;

  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholderLabel_; }

  // The longest start of `text` of at most `maxUnits` UTF-16 units that ends
  // on a character boundary.
  static std::string prefixWithinUnits(const std::string& text, std::size_t maxUnits);

 private:
  void pressLeftBtn();
  void pressRightBtn();
  void updateCounter();

  std::string contentText_;
  int type_ = 0;
  std::string centerTitle_;
  std::string theRightTitle_;
  int maxLength_ = 60;
  std::function<void(const std::string&)> contentCallback_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::Label> placeholderLabel_;
};
