#pragma once

// SVKEGuidanceVC: the module's usage guide: one full-size picture chosen by
// the module role ("KEimg_use_s" for pupils, "KEimg_use_t" for teachers, no
// picture for any other role) under a title bar with a back button. Going
// back deselects the row of the screen that opened it (`previewVC`).
// Made with ui::ViewController::make<SVKEGuidanceVC>(); main thread only.

#include <memory>
#include <string>
#include <vector>

#include "english/screens/shell/EnglishService.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ImageView.h"

class EnglishTitleBar;

class SVKEGuidanceVC : public ui::ViewController {
 public:
  std::string className() const override { return "SVKEGuidanceVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void goBack();

  // The picture of the guide for a module role; empty for no picture.
  static std::string guideImageForRole(int role);

  std::weak_ptr<EnglishRowOwner> previewVC;
  const std::shared_ptr<EnglishTitleBar>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& mainViewArray() const { return mainViewArray_; }

 private:
  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<ui::ImageView>> mainViewArray_;
};

// Pops `screen` and, a quarter second later, deselects the opener's row.
void englishGoBack(ui::ViewController& screen, const std::weak_ptr<EnglishRowOwner>& opener);
