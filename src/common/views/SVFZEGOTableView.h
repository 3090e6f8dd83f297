#pragma once

// SVFZEGOTableView: the table of the paged lists. It carries a pull-to-refresh
// header above its first row and (unless isNotFooter) a load-more footer
// below its last row, both ui::PullRefreshView with a 44-point trigger and
// loading inset; it remembers each list's last successful refresh in the
// user defaults under "<dateIdentifier>_date", and shows a strip
// " 加载数据失败" over the top of the list when a refresh fails.
//
// The owning screen keeps its data source; setDelegate() keeps the screen's
// table delegate weakly and forwards every table and scroll call to it (the
// table is its own delegate so that it sees the scroll events first). A pull
// reports to svDelegate with the direction (0 the header: the newest page;
// 1 the footer: the next older page). The screen ends each request with
// didEndRefresh(success), then noMoreFooterView() when the page was short,
// then reloadData().
//
// States (setState): 0 pulling, 1 normal, 2 loading, 3 no more (footer).
// Made with ui::TableView::make<SVFZEGOTableView>(frame, style) or
// ui::View::make<SVFZEGOTableView>(frame). Main thread only, except
// reloadData and reloadRowsAtIndexPaths, which a call from another thread
// posts to the main queue. Nothing fails.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll/PullRefreshView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDelegate.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVFZEGOTableView;

class SVFZEGOTableViewDelegate {
 public:
  virtual ~SVFZEGOTableViewDelegate() = default;
  // 0: refresh from the top; 1: load more at the end.
  virtual void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& /*table*/, int /*direction*/) {}
};

class SVFZEGOTableView : public ui::TableView,
                         public ui::TableViewDelegate,
                         public ui::PullRefreshViewDelegate {
 public:
  static constexpr double kPullDistance = 44;
  static constexpr double kFieldNoteHeight = 36;
  static constexpr const char* kFieldNoteText = " 加载数据失败";
  static constexpr const char* kRefreshSucceededText = "刷新成功";

  std::string className() const override { return "SVFZEGOTableView"; }
  void initWithFrame(const ui::Rect& frame, ui::TableViewStyle style) override;
  using ui::TableView::initWithFrame;

  // Keeps `delegate` weakly as the outer delegate (none when it is the table
  // itself); the table stays its own delegate.
  void setDelegate(const std::shared_ptr<ui::TableViewDelegate>& delegate) override;
  std::shared_ptr<ui::TableViewDelegate> svScrollDelegate() const { return svScrollDelegate_.lock(); }

  std::shared_ptr<SVFZEGOTableViewDelegate> svDelegate() const { return svDelegate_.lock(); }
  void setSvDelegate(const std::shared_ptr<SVFZEGOTableViewDelegate>& delegate) { svDelegate_ = delegate; }

  std::string dateIdentifier;
  bool isNotFooter = false;
  bool hideFieldNoteView = false;

  bool reloading() const { return reloading_; }
  const std::shared_ptr<ui::PullRefreshView>& refreshHeaderView() const { return refreshHeaderView_; }
  const std::shared_ptr<ui::PullRefreshView>& refreshFooterView() const { return refreshFooterView_; }
  const std::shared_ptr<ui::View>& fieldNoteView() const { return fieldNoteView_; }
  // The "刷新成功" tip in the header, shown after a successful refresh until the list moves.
  const std::shared_ptr<ui::View>& refreshSucceededTip() const { return successTip_; }

  // Shows the header spinning without asking the delegate.
  void showLoading();
  void setState(int state);
  void didEndRefresh(bool success);
  void noMoreFooterView();
  // Places the footer below the content, or makes it there.
  void setFooterView();

  void reloadData() override;
  void reloadRowsAtIndexPaths(const std::vector<ui::IndexPath>& paths, ui::TableViewRowAnimation animation) override;
  void setContentSize(ui::Size size) override;

  // The date of the list's last successful refresh, or now when none is stored.
  rt::Date lastUpdated() const;
  std::string dateKey() const { return dateIdentifier + "_date"; }

  // ui::PullRefreshViewDelegate
  void refreshDidTrigger(ui::PullRefreshView& view, ui::PullRefreshDirection direction) override;
  bool refreshIsLoading(ui::PullRefreshView& view) override;
  std::optional<rt::Date> refreshLastUpdated(ui::PullRefreshView& view) override;

  // ui::ScrollViewDelegate: the header and footer first, then the outer delegate.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  // Forwarded as they are.
  void scrollViewDidZoom(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point velocity,
                                 ui::Point& targetContentOffset) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  bool scrollViewShouldScrollToTop(ui::ScrollView& scrollView) override;
  void scrollViewDidScrollToTop(ui::ScrollView& scrollView) override;

  // ui::TableViewDelegate, forwarded to the outer delegate.
  std::optional<double> heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& table, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& table, int section) override;
  int indentationLevelForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void willDisplayCell(ui::TableView& table, const std::shared_ptr<ui::TableViewCell>& cell,
                       const ui::IndexPath& path) override;
  void didEndDisplayingCell(ui::TableView& table, const std::shared_ptr<ui::TableViewCell>& cell,
                            const ui::IndexPath& path) override;
  void willDisplayHeaderView(ui::TableView& table, const std::shared_ptr<ui::View>& view, int section) override;
  void willDisplayFooterView(ui::TableView& table, const std::shared_ptr<ui::View>& view, int section) override;
  bool shouldHighlightRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didHighlightRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didUnhighlightRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<ui::IndexPath> willDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void accessoryButtonTappedForRowWithIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& table,
                                                              const ui::IndexPath& path) override;
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& table,
                                                                const ui::IndexPath& path) override;
  bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void willBeginEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didEndEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

 private:
  void createHeaderView();
  void createFieldNoteView();
  std::shared_ptr<ui::PullRefreshView> makeRefreshView(bool header, const ui::Rect& frame);
  std::shared_ptr<ui::TableViewDelegate> outer() const { return svScrollDelegate_.lock(); }

  std::shared_ptr<ui::PullRefreshView> refreshHeaderView_;
  std::shared_ptr<ui::PullRefreshView> refreshFooterView_;
  std::shared_ptr<ui::View> fieldNoteView_;
  std::shared_ptr<ui::View> successTip_;
  std::weak_ptr<ui::TableViewDelegate> svScrollDelegate_;
  std::weak_ptr<SVFZEGOTableViewDelegate> svDelegate_;
  bool reloading_ = false;
};
