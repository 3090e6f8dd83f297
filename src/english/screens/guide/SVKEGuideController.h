#pragma once

// SVKEGuideController: the guide screen shown when the user's school has
// not opened the module: the apply-to-open page covered by four paged guide
// pictures ("KE1.jpg".."KE4.jpg" on a screen higher than 550 points,
// "KEs1.jpg".."KEs4.jpg" otherwise) with a close button on the last page.
// Closing (and the page's back button) returns to the study desk when it is
// on the navigation stack, and does nothing otherwise. `type` is what the
// opener says (1 or 2 from the entry, 2 or 0 from the containers); the pages
// are the same for every value.
// Made with ui::ViewController::make<SVKEGuideController>(); main thread only.

#include <memory>
#include <string>
#include <vector>

#include "english/screens/guide/SVKECSRisgn.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/PageControl.h"

namespace ui {
class Image;
}

class SVKEGuideController : public SVKECSRisgn, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kStudyDeskClass = "SVMDHonmeViewController";

  std::string className() const override { return "SVKEGuideController"; }
  void viewDidLoad() override;

  void showDetailFace();
  std::shared_ptr<ui::ImageView> buildWellcomImageVieworginX(double x);
  void setShowPageCtl(bool show);
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void backTo() override;
  void removeGuide();

  int type = 0;
  std::vector<std::shared_ptr<ui::Image>> images;  // empty at load: the four default pictures

  bool showPageCtl() const { return showPageCtl_; }
  int currentIndex() const { return currentIndex_; }
  const std::shared_ptr<ui::ScrollView>& scroll() const { return scroll_; }
  const std::shared_ptr<ui::PageControl>& pageCtl() const { return pageCtl_; }
  const std::shared_ptr<ui::Button>& Iknow() const { return Iknow_; }
  // The picture names shown, in order.
  const std::vector<std::string>& imageNames() const { return imageNames_; }

 private:
  bool showPageCtl_ = false;
  int currentIndex_ = 0;
  std::shared_ptr<ui::ScrollView> scroll_;
  std::shared_ptr<ui::PageControl> pageCtl_;
  std::shared_ptr<ui::Button> Iknow_;
  std::vector<std::string> imageNames_;
};
