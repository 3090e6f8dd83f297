#pragma once

// SVURCreateGroupViewController: the first step of creating a group, titled
// "创建群": a grid of nine square buttons (tags 300 to 308), one per group
// category; a tap pushes a new creation form for that category's index.
//
// Made with ui::ViewController::make<SVURCreateGroupViewController>(); owned
// by the navigation controller. Main thread only; nothing here fails.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

class SVURCreateGroupViewController : public SVUIViewController {
 public:
  static constexpr const char* kTitle = "创建群";
  static constexpr const char* kPrompt = "   选择你要创建的群类型";
  static constexpr long kFirstTypeTag = 300;

  std::string className() const override { return "SVURCreateGroupViewController"; }
  void viewDidLoad() override;

  void clickTypeButton(ui::Button& button);
  const std::vector<std::string>& typeInfoArray() const { return typeInfoArray_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }

 private:
  void pressLeftBtn();

  std::vector<std::string> typeInfoArray_;
  std::shared_ptr<ui::Label> promptLabel_;
  std::shared_ptr<ui::ScrollView> scrollView_;
};
