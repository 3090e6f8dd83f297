/*
 * Connects a table with a pull-to-refresh header and guards against overlapping refreshes. Scroll
 * events go from the table through this controller to the header, which calls back into
 * refreshDidTrigger. The flag isRefreshRequestLoading_ decides whether that becomes a
 * refreshRequest.
 */
#include "common/base/SVBaseRefreshViewController.h"

#include "platform/ui/views/Screen.h"

namespace {

// Ends at y = 0, right above the first row, so it shows only when the table is pulled down.
constexpr ui::Rect kHeadRefreshFrame{{0, -400}, {320, 400}};

}  // namespace

void SVBaseRefreshViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  loadtableViewAndRefreshView();
}

void SVBaseRefreshViewController::loadtableViewAndRefreshView() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  tableView_ = ui::TableView::create({{0, 64}, {screen.width, screen.height - 64}}, ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setSeparatorColor(ui::Color::clear());
  tableView_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
  view()->addSubview(tableView_);

  if (!headRefresh_) {
    headRefresh_ = ui::PullRefreshView::createHeader(kHeadRefreshFrame);
    // Set before the date is refreshed, since refreshLastUpdated on this controller supplies it.
    headRefresh_->setDelegate(std::dynamic_pointer_cast<ui::PullRefreshViewDelegate>(shared_from_this()));
    tableView_->addSubview(headRefresh_);
    headRefresh_->refreshLastUpdatedDate();
  }
}

// Only removes the header, and only after viewDidLoad has built it; a second call does nothing.
void SVBaseRefreshViewController::setHeadRefreshEnabled() {
  if (!headRefresh_) return;
  headRefresh_->removeFromSuperview();
  headRefresh_.reset();
}

void SVBaseRefreshViewController::refreshStart() { isRefreshRequestLoading_ = true; }

// Needed after a failed request too: while the flag is set, further pulls are ignored.
void SVBaseRefreshViewController::refreshFinish() {
  isRefreshRequestLoading_ = false;
  if (headRefresh_ && tableView_) headRefresh_->refreshScrollViewDataSourceDidFinishedLoading(*tableView_);
}

void SVBaseRefreshViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (headRefresh_) headRefresh_->refreshScrollViewDidScroll(scrollView);
}

void SVBaseRefreshViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool /*willDecelerate*/) {
  if (headRefresh_) headRefresh_->refreshScrollViewDidEndDragging(scrollView);
}

void SVBaseRefreshViewController::refreshDidTrigger(ui::PullRefreshView& /*view*/,
                                                    ui::PullRefreshDirection /*direction*/) {
  // The flag is not set here; the subclass's refreshRequest has to call refreshStart.
  if (!isRefreshRequestLoading_) refreshRequest();
}

bool SVBaseRefreshViewController::refreshIsLoading(ui::PullRefreshView& /*view*/) {
  return isRefreshRequestLoading_;
}

std::optional<rt::Date> SVBaseRefreshViewController::refreshLastUpdated(ui::PullRefreshView& /*view*/) {
  // The moment of asking, not the time of the last finished refresh.
  return rt::Date::now();
}
