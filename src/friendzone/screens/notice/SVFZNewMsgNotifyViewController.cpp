/*
 * Fills and drives the notice table from one flat list, rows_, where a null entry stands for the
 * marker row. Loading creates the store, fills the list, then builds the bar and the table, and
 * that order matters because the table asks for its rows as soon as it is reloaded. Later batches
 * come from the store through getEarlierMsg, reached either by a tap on the marker or by a pull.
 * Row layouts are measured on demand and cached by row number, so the cache depends on rows
 * keeping their places.
 */
#include "friendzone/screens/notice/SVFZNewMsgNotifyViewController.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/PostDetailInputs.h"
#include "friendzone/notify/SVFZNewMsgNotifyManager.h"
#include "friendzone/screens/notice/SVFZNewMsgNotifyTableViewCell.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kNoticeDateIdentifier = "SVFZNewMsgNotifyViewController";

}  // namespace

// The table exists only once viewDidLoad has run, hence the check. Clearing the data source and
// delegate keeps a table that something else still holds from calling into a destroyed screen.
SVFZNewMsgNotifyViewController::~SVFZNewMsgNotifyViewController() {
  if (svTableView_) {
    svTableView_->setDataSource(nullptr);
    svTableView_->setDelegate(nullptr);
    svTableView_->removeFromSuperview();
  }
}

void SVFZNewMsgNotifyViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  manager_ = std::make_shared<SVFZNewMsgNotifyManager>();
  initData();
  initNavi();
  initView();
}

// With new notices the list starts with those, and the marker is added only when load reports
// more. Without any, the first earlier batch is shown at once and no marker is needed.
void SVFZNewMsgNotifyViewController::initData() {
  const bool more = manager_->load();
  rows_.clear();
  showGetMoreMsg_ = false;
  if (const auto& newest = manager_->newestModels()) {
    rows_ = *newest;
    if (more) {
      rows_.push_back(nullptr);
      showGetMoreMsg_ = true;
    }
  } else {
    rows_ = manager_->getMoreEarlierMsg({});
  }
}

void SVFZNewMsgNotifyViewController::initNavi() {
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVFZNewMsgNotifyViewController>(), &SVFZNewMsgNotifyViewController::back);
  // The button's closure may be kept by this screen's own navigation item, so it holds the screen
  // weakly and does nothing once the screen is gone.
  std::weak_ptr<SVFZNewMsgNotifyViewController> weak = self<SVFZNewMsgNotifyViewController>();
  CustomBarButtonItem::setBarRightTilteTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->doRightBarClick();
  }, kClearTitle);
}

void SVFZNewMsgNotifyViewController::initView() {
  auto self = this->self<SVFZNewMsgNotifyViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  svTableView_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, view()->bounds().width(), screen.height() - 64),
                                                      ui::TableViewStyle::Plain);
  svTableView_->dateIdentifier = kNoticeDateIdentifier;
  svTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  svTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  svTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  svTableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  if (const auto& header = svTableView_->refreshHeaderView()) header->setHidden(true);
  aRefreshPos_ = 2;
  view()->addSubview(svTableView_);
  svTableView_->reloadData();
}

void SVFZNewMsgNotifyViewController::back() {
  rt::NotificationCenter::defaultCenter().postNotificationName(kRefreshViewNotification, nullptr);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVFZNewMsgNotifyViewController::doRightBarClick() {
  manager_->removeAllCache();
  rows_.clear();
  showGetMoreMsg_ = false;
  // Layouts are keyed by row number, so old ones would give wrong heights to whatever notices
  // filled these rows next.
  cellPramCache_.clear();
  svTableView_->reloadData();
}

void SVFZNewMsgNotifyViewController::getEarlierMsg() {
  // The marker goes first so that rows_.size() counts notices alone in the comparison below. With
  // 25 read notices and 12 rows plus the marker, 12 is compared with 25 and a batch is fetched;
  // with 12 read, loading ends.
  if (!rows_.empty() && !rows_.back()) {
    rows_.pop_back();
    showGetMoreMsg_ = false;
  }
  if (manager_->readModels().size() <= rows_.size()) {
    svTableView_->didEndRefresh(true);
    svTableView_->noMoreFooterView();
    return;
  }
  rows_ = manager_->getMoreEarlierMsg(rows_);
  std::weak_ptr<SVFZNewMsgNotifyViewController> weak = self<SVFZNewMsgNotifyViewController>();
  // Queued on the main queue, this runs after the current call returns, so the refresh ends once
  // the table has been reloaded.
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->svTableView_->didEndRefresh(true);
  });
  svTableView_->reloadData();
}

int SVFZNewMsgNotifyViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rows_.size()); }

// Returns null for the marker and for rows out of range before touching the cache. The marker
// therefore leaves no entry behind, and the notice that later takes its row is measured afresh.
std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm> SVFZNewMsgNotifyViewController::parmForRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<std::size_t>(row)]) return nullptr;
  auto& cached = cellPramCache_[row];
  if (!cached) cached = SVFZNewMsgNotifyTableViewCell::sizeOfDicModel(*rows_[static_cast<std::size_t>(row)], view()->bounds().width());
  return cached;
}

std::optional<double> SVFZNewMsgNotifyViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
  auto parm = parmForRow(indexPath.row);
  return parm ? parm->size.height : SVFZNewMsgNotifyTableViewCell::kMarkerHeight;
}

std::shared_ptr<ui::TableViewCell> SVFZNewMsgNotifyViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVFZNewMsgNotifyTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(SVFZNewMsgNotifyTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVFZNewMsgNotifyTableViewCell>(ui::TableViewCellStyle::Default,
                                                                  SVFZNewMsgNotifyTableViewCell::kReuseIdentifier);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Layout and notice are null together for the marker, as both follow from the same entry of
  // rows_.
  cell->setCellParm(parmForRow(indexPath.row));
  const auto row = static_cast<std::size_t>(indexPath.row);
  cell->initData(row < rows_.size() ? rows_[row] : nullptr);
  return cell;
}

void SVFZNewMsgNotifyViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The cast turns a negative row into a huge number, so the single comparison rejects both ends.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= rows_.size()) return;
  const auto& notice = rows_[row];
  if (!notice) {
    // getEarlierMsg changes rows_, which leaves the notice reference dangling, so nothing may use
    // it after this call.
    if (manager_->newestModels() && showGetMoreMsg_) getEarlierMsg();
    return;
  }
  auto post = std::make_shared<SVFZContentModel>();
  post->init();
  const std::string parent = notice->parentID.value_or("");
  // The post is looked up among the models the notice carries, by its parent id. If none is found,
  // the detail opens with the freshly initialised model.
  if (auto carried = notice->dicModels.copyOf(parent)) post = carried;
  auto detail = ui::makeScreen(PostDetailInputs::kScreen, [&](PostDetailInputs& in) {
    in.talkModel = post;
    in.commentId_Select = notice->messageID.value_or("");
  });
  if (auto navigation = navigationController(); detail && navigation) navigation->pushViewController(detail, true);
}

void SVFZNewMsgNotifyViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) {
  aRefreshPos_ = direction;
  // Direction 0 loads nothing and only ends the refresh; other directions ask for earlier notices.
  if (direction != 0) {
    getEarlierMsg();
  } else {
    table.didEndRefresh(true);
  }
}
