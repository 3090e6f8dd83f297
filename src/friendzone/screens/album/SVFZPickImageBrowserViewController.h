#pragma once

// SVFZPickImageBrowserViewController: pages through the photos a composer has
// picked, one screen-wide page each, starting at `index`; the title shows the
// place ("%d/%d", "0/0" when empty) and follows the page more than half in
// view while a swipe runs. The delete button removes the photo shown from the
// caller's list (shared, not copied), then tells the caller its index; once
// the list is empty the browser pops itself.
//
// Made by class name (PickImageBrowserInputs::kClassName) or with
// ui::ViewController::make and pushed. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ImageView.h"

class SVFZPickImageBrowserViewController : public SVUIViewController,
                                           public PickImageBrowserInputs,
                                           public ui::ScrollViewDelegate {
 public:
  std::string className() const override { return "SVFZPickImageBrowserViewController"; }
  void viewDidLoad() override;

  const std::shared_ptr<ui::ScrollView>& pages() const { return pages_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& pageViews() const { return pageViews_; }
  // The page shown now.
  std::size_t currentIndex() const { return index; }

  void deleteCurrent();
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  void layoutPages();
  void showTitle();

  std::shared_ptr<ui::ScrollView> pages_;
  std::vector<std::shared_ptr<ui::ImageView>> pageViews_;
};
