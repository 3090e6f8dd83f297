#pragma once

// RAOAboutKelpaViewController: the about page: the product description, the
// application's version ("版本：v<short version>" from the bundle) and the
// rights notice in a scrolling label, and the button "查看新功能", which does
// nothing.
//
// Made with ui::ViewController::make<RAOAboutKelpaViewController>(); owned by
// the navigation controller. Main thread only; nothing fails.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class RAOAboutKelpaViewController : public SVUIViewController {
 public:
  std::string className() const override { return "RAOAboutKelpaViewController"; }
  void viewDidLoad() override;

  // The whole text of the page for a short version text.
  static std::string aboutText(const std::string& version);
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

  void backNav();
  void showNewFeature();

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::Label> textLabel_;
};
