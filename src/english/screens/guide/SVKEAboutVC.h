#pragma once

// SVKEAboutVC: the module's about page: a picture with rounded corners, the
// module's version text ("v2.0", fixed) and a few lines about it, under a
// title bar with a back button. Teachers (role 2) see "KEiPhone_about" as
// the picture. Going back deselects the opener's row (`previewVC`). No row of
// the module opens it yet.
// Made with ui::ViewController::make<SVKEAboutVC>(); main thread only.

#include <memory>
#include <string>

#include "english/screens/shell/EnglishService.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class EnglishTitleBar;

class SVKEAboutVC : public ui::ViewController {
 public:
  static constexpr const char* kVersionText = "v2.0";

  std::string className() const override { return "SVKEAboutVC"; }
  void viewDidLoad() override;
  void goBack();

  std::weak_ptr<EnglishRowOwner> previewVC;
  const std::shared_ptr<EnglishTitleBar>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

 private:
  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> versionLabel_;
  std::shared_ptr<ui::TextView> textView_;
};
