/*
 * Shows a paged list of apps in a table, with rows that can open an app's page. Loading the view
 * builds the table and asks for page 1; header and footer pulls later come through one refresh
 * callback that picks the first or the next page. Replies return through the request delegate
 * methods, which alone change the entries and the page number and then reload the table.
 * Separately, a notification about an add or remove shows a short message and redraws the rows
 * without a new request.
 */
#include "apps/screens/appcentre/SVAddAPPViewController.h"

#include "apps/appcentre/SVMDAppCenterDataControloler.h"
#include "apps/desk/DeskManager.h"
#include "apps/screens/appcentre/SVMDAddAppCell.h"
#include "apps/screens/appcentre/SVOpenAppViewController.h"
#include "common/alerts/SVMessage.h"
#include "foundation/helpers/NSStringExtension.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "request/core/SVRequestConnection.h"

// The observer was registered with this object as its key, so the same pointer removes it here.
SVAddAPPViewController::~SVAddAPPViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVAddAPPViewController::init() {
  SVUIViewController::init();
  doRequest_ = SVMDAppCenterDataControloler::create();
  // Set before viewDidLoad sends the first request, so that its reply has a receiver.
  doRequest_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVAddAPPViewController>()));
}

void SVAddAPPViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVAddAPPViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(28, 33, 45));
  // The notification centre keeps the callback, so a strong pointer in it would hold the screen
  // alive and its destructor, which removes the observer, would not run.
  std::weak_ptr<SVAddAPPViewController> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, kOutcomeNotification, nullptr,
      rt::weakCallback(weak, [](SVAddAPPViewController& list, const rt::Notification& note) {
        list.addNewAppSuccessed(note);
      }));
  const std::string title = NSStringExtension::_tr(kTitle);
  setTitle(title);
  setBarTitle(title);
  setBarLeftTarget(self, &SVAddAPPViewController::doBackNavigation);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The top 64 points stay free for the bar, and the height loses the same amount so the table
  // ends at the screen's bottom: 667 high gives a table of 603.
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::make<SVFZEGOTableView>(frame, ui::TableViewStyle::Plain);
  tableView_->dateIdentifier = kClassName;
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);
  markView()->setFrame(frame);
  downRequest();
}

void SVAddAPPViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // This also runs when an app's page is pushed on top, not just on going back, so a page load
  // still under way is dropped then too.
  doRequest_->cancelRequests();
}

void SVAddAPPViewController::downRequest() {
  showWaitingWithTitle(NSStringExtension::_tr(kLoading), true);
  doRequest_->doGetAppTableRequest(SVMDAppCenterDataControloler::pageQuery(1));
}

void SVAddAPPViewController::upRequest() {
  // page_ stays as it is until the reply is accepted; the page asked for travels with the request
  // and is read back in finishRequestDatas.
  doRequest_->doGetAppMoreTableRequest(SVMDAppCenterDataControloler::pageQuery(page_ + 1));
}

void SVAddAPPViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  if (direction == 0) {
    downRequest();
  } else {
    upRequest();
  }
}

void SVAddAPPViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                const rt::Json& userInfo, const RequestResult& result) {
  hide(true);
  auto page = result.isObject() ? result.objectAs<AppCentrePage>() : nullptr;
  // A reply of another type or without a page ends the pull as failed and leaves the rows and
  // page_ untouched.
  if (!request || request->type() != 114 || !page) {
    if (tableView_) tableView_->didEndRefresh(false);
    return;
  }
  // With page_ at 2, a footer pull asks for 3: entries are appended and page_ becomes 3, while an
  // empty reply leaves it at 2. Page 1 replaces the whole list, so a refresh leaves no duplicates.
  const int asked = rt::intValue(rt::valueForKey(userInfo, "currentPage"));
  if (asked <= 1) {
    dataArray_ = page->entries;
    page_ = 1;
  } else if (page->entries.empty()) {
    if (tableView_) tableView_->noMoreFooterView();
  } else {
    dataArray_.insert(dataArray_.end(), page->entries.begin(), page->entries.end());
    page_ = asked;
  }
  if (tableView_) {
    tableView_->didEndRefresh(true);
    tableView_->reloadData();
  }
}

void SVAddAPPViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                                const std::optional<rt::Status>& error) {
  hide(true);
  if (tableView_) tableView_->didEndRefresh(false);
  SVMessage::showDeviceSelectWithTag(100, "请求错误", {}, error ? error->domain() : std::string(), nullptr);
}

std::string SVAddAPPViewController::outcomeText(const std::string& outcome) {
  if (outcome == "addSuccess") return "添加成功!";
  if (outcome == "deleteSuccess") return "取消添加";
  // Any other text ends here, as does a notification whose object is not a DeskEditOutcome.
  return "操作失败";
}

void SVAddAPPViewController::addNewAppSuccessed(const rt::Notification& notification) {
  auto outcome = std::dynamic_pointer_cast<DeskEditOutcome>(notification.object);
  showErrorWithTitle(NSStringExtension::_tr(outcomeText(outcome ? outcome->text : std::string())), true);
  if (tableView_) tableView_->reloadData();
}

void SVAddAPPViewController::doBackNavigation() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVAddAPPViewController::clickOpenApp(const People& entry) {
  auto page = ui::ViewController::make<SVOpenAppViewController>();
  page->url = entry.url;
  page->appName = entry.appName;
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

int SVAddAPPViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dataArray_.size()); }

std::optional<double> SVAddAPPViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVAddAPPViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMDAddAppCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMDAddAppCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVMDAddAppCell>(ui::TableViewCellStyle::Default, SVMDAddAppCell::kReuseIdentifier);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->delegate = std::static_pointer_cast<SVMDAddAppCellDelegate>(self<SVAddAPPViewController>());
  // A reused cell still carries its old separator and content, which would pile up under the new
  // ones. The list is held in a local while the views are being removed.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();

  const auto row = static_cast<size_t>(indexPath.row);
  const double width = ui::Screen::mainScreen().bounds().width();
  const bool last = row + 1 == dataArray_.size();
  // The line fills the last half point of the 53-point row (52.5 + 0.5). With ten entries, rows 0
  // to 8 start it at 60 and row 9 draws it from the left edge.
  auto line = ui::View::make<ui::View>(ui::RectMake(last ? 0 : 60, 52.5, width, 0.5));
  line->setBackgroundColor(ui::Color::gray());
  cell->contentView()->addSubview(line);
  if (row < dataArray_.size()) cell->setModel(*dataArray_[row]);
  return cell;
}
