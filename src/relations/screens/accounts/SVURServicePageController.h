#pragma once

// SVURServicePageController: the pages of followed accounts side by side,
// each made on demand (SVURCollectController::viewControllerAtIndex) and
// given the page delegate and comeFrom; the page before is given only from a
// page of accounts. reloadData shows the page at startingIndex (else page 0,
// else the page shown), so a new list takes effect.
//
// Made with make(); its own data source. Main thread only; the page delegate
// is held weakly.

#include <memory>
#include <string>

#include "platform/ui/controllers/PageViewController.h"
#include "relations/screens/accounts/SVURServicePageControllerDelegate.h"

class SVURCollectController;

class SVURServicePageController : public ui::PageViewController, public ui::PageViewControllerDataSource {
 public:
  static std::shared_ptr<SVURServicePageController> make();
  std::string className() const override { return "SVURServicePageController"; }
  void viewDidLoad() override;

  int startingIndex = 0;
  std::weak_ptr<SVURServicePageControllerDelegate> pagedelegate;
  int comeFrom = 0;

  void reloadData();
  // The page at `index` with the delegate and comeFrom set; nullptr when none.
  std::shared_ptr<SVURCollectController> pageAtIndex(int index) const;

  std::shared_ptr<ui::ViewController> viewControllerBeforeViewController(
      ui::PageViewController& pageViewController, const std::shared_ptr<ui::ViewController>& viewController) override;
  std::shared_ptr<ui::ViewController> viewControllerAfterViewController(
      ui::PageViewController& pageViewController, const std::shared_ptr<ui::ViewController>& viewController) override;
};
