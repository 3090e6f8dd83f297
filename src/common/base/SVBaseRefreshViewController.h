#pragma once

// SVBaseRefreshViewController: the base of list screens: a full-screen plain
// table below the bars (0, 64, W, H - 64) with a pull-to-refresh header above
// its content. The controller is the table's delegate (subclasses that
// override the scroll callbacks call these first) and sets its data source
// nothing: subclasses do. A pull on the header calls refreshRequest() unless
// a refresh is under way; subclasses bracket their request with
// refreshStart() and refreshFinish(), which closes the header.
//
// Made with ui::ViewController::make<T>(); main thread only; nothing fails.

#include <memory>
#include <optional>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/PullRefreshView.h"
#include "platform/ui/scroll/TableView.h"

class SVBaseRefreshViewController : public SVUIViewController,
                                    public ui::TableViewDelegate,
                                    public ui::PullRefreshViewDelegate {
 public:
  std::string className() const override { return "SVBaseRefreshViewController"; }

  // The superclass's, then loadtableViewAndRefreshView().
  void viewDidLoad() override;
  // Builds the table and, unless one exists, the header (0, -400, 320, 400).
  virtual void loadtableViewAndRefreshView();
  // Takes the header off the table for good: no pull-to-refresh.
  void setHeadRefreshEnabled();
  void refreshStart();
  // Clears the refresh flag and closes the header.
  void refreshFinish();
  // Hook: the first-page request; the base does nothing.
  virtual void refreshRequest() {}

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::PullRefreshView>& headRefresh() const { return headRefresh_; }
  bool isRefreshRequestLoading() const { return isRefreshRequestLoading_; }

  // Scroll events pass on to the header.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  // Answers to the header.
  void refreshDidTrigger(ui::PullRefreshView& view, ui::PullRefreshDirection direction) override;
  bool refreshIsLoading(ui::PullRefreshView& view) override;
  // Always now.
  std::optional<rt::Date> refreshLastUpdated(ui::PullRefreshView& view) override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::PullRefreshView> headRefresh_;
  bool isRefreshRequestLoading_ = false;
};
