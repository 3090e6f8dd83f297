#pragma once

// EnglishListScreen: what the module's two homework lists share until the
// homework area gives them their rows: a title bar whose menu button slides
// the list aside over the container's side menu (ShowMenuDelegate, held
// weakly; `flag` true while in place) and a table of SVKESCell rows, here
// one centred section title saying that no homework is listed.
// Main thread only.

#include <memory>
#include <string>

#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"

class EnglishTitleBar;

class EnglishListScreen : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public EnglishContentScreen {
 public:
  static constexpr const char* kEmptyTitle = "暂无作业";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Starts the list's first page.
  void loading();
  // The menu button: slides the list aside or back.
  void pressMenu();

  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<EnglishTitleBar>& titleView() const { return titleView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  virtual std::string listTitle() const = 0;

 private:
  bool flag_ = false;
  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::weak_ptr<ShowMenuDelegate> delegate_;
};
