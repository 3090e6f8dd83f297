/*
 * Fills a table with one user's albums and opens the chosen one. Each request shows a waiting
 * notice and asks the space manager for the list; a good reply replaces dataSources_, which the
 * row count, the cells and the row taps all read. A null dataSources_ means that no list has
 * arrived yet, and it is what makes an appearance start a request.
 */
#include "me/screens/space/SVMSPhotoListViewController.h"

#include "me/screens/space/SVMSPhotoViewController.h"
#include "me/screens/space/SVPhotoListCell.h"
#include "me/screens/space/SpaceListLoading.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SpaceManager.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

void SVMSPhotoListViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // The member template needs this-> here, because the new local variable named self already hides
  // it inside its own initializer.
  auto self = this->self<SVMSPhotoListViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVMSPhotoListViewController::doBack);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The table starts 64 points down and gives up the same amount of height, so it ends at the
  // screen's bottom edge: on a 480-point screen it is 416 high. The mark view covers the same
  // area.
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::make<SVFZEGOTableView>(frame, ui::TableViewStyle::Plain);
  tableView_->isNotFooter = true;
  tableView_->dateIdentifier = kClassName;
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);
  markView()->setFrame(frame);
}

void SVMSPhotoListViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  // An empty but non-null list counts as loaded, so coming back to a user without albums sends no
  // new request.
  if (!dataSources_) doRequestPhotoList();
}

void SVMSPhotoListViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  hide(true);
}

void SVMSPhotoListViewController::doRequestPhotoList() {
  showWaitingWithTitle("加载中...", true);
  // The reply holds the page weakly, so a pending request does not keep a closed page alive; a
  // reply that finds the page gone is dropped.
  std::weak_ptr<SVMSPhotoListViewController> weak = self<SVMSPhotoListViewController>();
  me::withSpaceManager([&](me::SpaceManager& manager) {
    manager.loadAlbums(userId, [weak](const me::SpaceManager::Result& result) {
      auto page = weak.lock();
      if (!page) return;
      // On a false result the handler stops before touching dataSources_, so a failed refresh
      // leaves the earlier list in place. The new list is stored before shown is called, so rows
      // asked for from then on come from it.
      if (!SpaceListLoading::ended(*page, *page->tableView_, result, {100, "提示"})) return;
      page->dataSources_ = result.albums;
      SpaceListLoading::shown(*page->tableView_, false);
    });
  });
}

void SVMSPhotoListViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  if (direction == 0) doRequestPhotoList();
}

void SVMSPhotoListViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSPhotoListViewController::numberOfRowsInSection(ui::TableView&, int) {
  return dataSources_ ? static_cast<int>(dataSources_->count()) : 0;
}

std::optional<double> SVMSPhotoListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVMSPhotoListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVPhotoListCell>(
      tableView.dequeueReusableCellWithIdentifier(SVPhotoListCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVPhotoListCell>(ui::TableViewCellStyle::Default, SVPhotoListCell::kReuseIdentifier);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  // dataSources_ is used here without a null test. That relies on numberOfRowsInSection answering
  // 0 while it is null, so keep the two in step.
  if (auto album = dataSources_->objectAtIndexAs<SVPohtoList>(static_cast<size_t>(indexPath.row))) {
    cell->setItems(*album);
  }
  return cell;
}

void SVMSPhotoListViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (!dataSources_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSources_->count()) return;
  auto screen = ui::ViewController::make<SVMSPhotoViewController>();
  // Both inputs are set before the push, since the photo screen reads photo for its title when its
  // view loads and needs both for its request.
  screen->userId = userId;
  screen->photo = dataSources_->objectAtIndexAs<SVPohtoList>(static_cast<size_t>(indexPath.row));
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}
