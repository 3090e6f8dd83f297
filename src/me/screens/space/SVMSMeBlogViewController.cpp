/*
 * Lists one user's blog entries and opens the page of a tapped one. viewDidLoad shows the
 * manager's stored list if there is one, then asks for the first page in either case, so the rows
 * may be replaced shortly afterwards. Opening the page and both pulls meet in request, whose
 * completion swaps in the new list, ends the pull and settles the empty picture. blogs_ feeds the
 * row count, the cells and the selection; it is replaced as a whole, and this page never appends
 * to it.
 */
#include "me/screens/space/SVMSMeBlogViewController.h"

#include "common/navigation/BlogDetailInputs.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/screens/space/SVMSblogCell.h"
#include "me/screens/space/SpaceListLoading.h"
#include "me/space/SVUserBlog.h"
#include "me/space/SpaceManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

void SVMSMeBlogViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSMeBlogViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVMSMeBlogViewController::doBack);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::make<SVFZEGOTableView>(frame, ui::TableViewStyle::Plain);
  tableView_->dateIdentifier = "SVMSMeBlogViewController";
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);
  markView()->setFrame(frame);

  // Needs userID to be set already. blogs_ stays null when nothing is stored, and only then does
  // the waiting panel cover the page. A stored but empty list shows no panel, and the empty
  // picture waits for the request's answer.
  me::withSpaceManager([&](me::SpaceManager& manager) { blogs_ = manager.blogs(userID); });
  if (blogs_) {
    tableView_->reloadData();
  } else {
    showWaitingWithTitle("加载中...", true);
  }
  doReuqestBlog();
}

void SVMSMeBlogViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  // Hides the panel only; a request in progress goes on and its completion still fills the list.
  hide(true);
}

void SVMSMeBlogViewController::doReuqestBlog() { request(true); }

void SVMSMeBlogViewController::doReuqestBlogMore() { request(false); }

// The result's list is taken as the complete one for either kind of page, so a next page must
// arrive already joined to the earlier entries.
void SVMSMeBlogViewController::request(bool firstPage) {
  std::weak_ptr<SVMSMeBlogViewController> weak = self<SVMSMeBlogViewController>();
  const bool sent = me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadBlogs(userID, firstPage, [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      if (!SpaceListLoading::ended(*page, *page->tableView_, result, {100, "提示"})) return;
      // Set before shown, which receives the table but not the list: rows drawn from there come
      // through this page's data source. After a failure this is not reached and the old rows
      // stay.
      page->blogs_ = result.blogs;
      SpaceListLoading::shown(*page->tableView_, result.hasMore);
      // A null list counts as empty.
      page->showNothing(!page->blogs_ || page->blogs_->count() == 0);
    });
  });
  // No completion will follow, so the panel raised by the caller is removed here.
  if (!sent) hide(true);
}

void SVMSMeBlogViewController::showNothing(bool empty) { SpaceListLoading::showNothing(nothingView_, *view(), empty); }

void SVMSMeBlogViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  // Direction 0 starts over from the first page behind the panel; any other direction asks for the
  // next page and leaves the rows visible.
  if (direction == 0) {
    showWaitingWithTitle("加载中...", true);
    doReuqestBlog();
  } else {
    doReuqestBlogMore();
  }
}

void SVMSMeBlogViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSMeBlogViewController::numberOfRowsInSection(ui::TableView&, int) {
  return blogs_ ? static_cast<int>(blogs_->count()) : 0;
}

std::optional<double> SVMSMeBlogViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVMSMeBlogViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMSblogCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMSblogCell::kReuseIdentifier));
  if (!cell) cell = ui::TableViewCell::make<SVMSblogCell>(ui::TableViewCellStyle::Default, SVMSblogCell::kReuseIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  // blogs_ needs no null check: the row count is 0 without a list, so no cell is asked for.
  if (auto blog = blogs_->objectAtIndexAs<SVUserBlog>(static_cast<size_t>(indexPath.row))) cell->setItems(*blog);
  return cell;
}

void SVMSMeBlogViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The list can be replaced between drawing and tapping, so the row is checked against the
  // present count.
  if (!blogs_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= blogs_->count()) return;
  auto blog = blogs_->objectAtIndexAs<SVUserBlog>(static_cast<size_t>(indexPath.row));
  auto owner = userInfo;
  const std::string id = userID;
  // The page is made by name, which keeps its class out of this code. The inputs have to be filled
  // here, before the push, because the entry's page reads them once when its view loads.
  auto detail = ui::makeScreen(BlogDetailInputs::kScreen, [&](BlogDetailInputs& inputs) {
    inputs.blog = blog;
    inputs.userID = id;
    inputs.userInfo = owner;
  });
  // Without a page the user simply stays on the list.
  if (!detail) return;
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
