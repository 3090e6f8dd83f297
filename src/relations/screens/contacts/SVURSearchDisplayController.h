#pragma once

// SVURSearchDisplayController: the search mode of a list screen. When its bar
// begins editing it lifts the bar to the top of the key window (0, 20, 320,
// 45), hides the navigation bar, dims the screen below and lays a result
// table over it; the table shows only while the text is not empty. The owner
// (the delegate) answers every question of the result table and does the
// searching; the overlay searches nothing. A tap on the dimming or on cancel
// closes with animation; a tap on a result closes at once and then tells the
// delegate which row.
//
// Made with SVURSearchDisplayController::create(bar, contentsController); the
// owner keeps it; delegate and contents controller are held weakly. Main
// thread only.

#include <memory>
#include <optional>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/screens/contacts/SVURSearchBar.h"

class SVURSearchDisplayControllerDelegate {
 public:
  virtual ~SVURSearchDisplayControllerDelegate() = default;
  virtual int numberOfSectionsInSearchTableView(ui::TableView& /*table*/) { return 0; }
  virtual double searchTableViewHeightForHeaderInSection(ui::TableView& /*table*/, int /*section*/) { return 20; }
  virtual std::shared_ptr<ui::View> searchTableViewViewForHeaderInSection(ui::TableView& /*table*/, int /*section*/) {
    return nullptr;
  }
  virtual int searchTableViewNumberOfRowsInSection(ui::TableView& /*table*/, int /*section*/) { return 0; }
  virtual double searchTableViewHeightForRowAtIndexPath(ui::TableView& /*table*/, const ui::IndexPath& /*path*/) {
    return 40;
  }
  virtual std::shared_ptr<ui::TableViewCell> searchTableViewCellForRowAtIndexPath(ui::TableView& /*table*/,
                                                                                  const ui::IndexPath& /*path*/) {
    return nullptr;
  }
  virtual void searchTableViewDidSelectRowAtIndexPath(ui::TableView& /*table*/, const ui::IndexPath& /*path*/) {}
  virtual void searchWithKeyWord(const std::string& /*keyWord*/) {}
  virtual void searchTextDidChange(const std::string& /*text*/, SVURSearchBar& /*bar*/) {}
  virtual void starShow() {}
  virtual void searchDidHidden() {}
};

class SVURSearchDisplayController : public std::enable_shared_from_this<SVURSearchDisplayController>,
                                    public SVURSearchBarDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  static std::shared_ptr<SVURSearchDisplayController> create(
      const std::shared_ptr<SVURSearchBar>& searchBar, const std::shared_ptr<ui::ViewController>& contents);

  void show();
  void hidden(bool animated);
  void dispalyResult();
  void tap();

  bool isShow() const { return isShow_; }
  std::shared_ptr<SVURSearchDisplayControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVURSearchDisplayControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  const std::shared_ptr<ui::TableView>& searchTableView() const { return searchTableView_; }

  // Bar events.
  void searchBarTextDidBeginEditing(SVURSearchBar& bar) override;
  void searchBarTextDidChange(SVURSearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(SVURSearchBar& bar) override;
  void searchBarCancelButtonClicked(SVURSearchBar& bar) override;

  // Result table: forwarded to the delegate.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

 private:
  void setUp(const std::shared_ptr<SVURSearchBar>& searchBar, const std::shared_ptr<ui::ViewController>& contents);

  std::weak_ptr<SVURSearchDisplayControllerDelegate> delegate_;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::weak_ptr<ui::ViewController> searchContentsController_;
  bool isShow_ = false;
  std::weak_ptr<ui::View> superView_;
  ui::Rect oriFrame_;
  ui::Rect oriSuperFrame_;
  ui::Color oriBarTintColor_;
  ui::Color oriTintColor_;
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<ui::TableView> searchTableView_;
};
