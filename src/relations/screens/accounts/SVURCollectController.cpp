/*
 * Shows one slice of the followed accounts as a grid and acts on what the user does to its tiles.
 * The slice and the shaking flag come from the shared SVURServiceDataController when the page is
 * made. Tiles report through the notification center, so a page also hears tiles of other pages
 * and must check that an account is its own before opening, sending or unfollowing it. Shaking is
 * kept twice, in the shared controller and in each page, and both copies have to change together
 * before the grid reloads.
 */
#include "relations/screens/accounts/SVURCollectController.h"

#include "common/alerts/SVFZAlertView.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/CollectionViewFlowLayout.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationsManager.h"
#include "relations/screens/accounts/SVURCollectionLayout.h"
#include "relations/screens/accounts/SVURServiceDataController.h"
#include "relations/screens/contacts/ConversationOpening.h"

namespace {

// Both the number of sections and the mapping from index path to account rest on this value. The
// tile width and insets are fitted to it as well: 3 x 90 plus 15 on each side is 300 of the 320
// points, leaving 20 for two gaps.
constexpr int kCollectColumns = 3;

}  // namespace

std::shared_ptr<SVURCollectController> SVURCollectController::viewControllerAtIndex(int index) {
  auto shared = SVURServiceDataController::shareInstance();
  const int pages = shared->pageCount();
  // With no pages at all, index 0 is still accepted, so an empty list gets a blank page that can
  // be pulled to refresh. Otherwise the index must lie in range: with 2 pages, 0 and 1 pass while
  // -1 and 2 give nullptr.
  if (pages == 0 ? index != 0 : (index < 0 || index >= pages)) return nullptr;
  auto page = ui::ViewController::make<SVURCollectController>();
  page->pageIndex = index;
  page->models = shared->modelsAtPageIndex(index);
  page->shakeStatus = shared->shakeStatus();
  return page;
}

SVURCollectController::~SVURCollectController() {
  // The observer is registered under this raw pointer in viewDidLoad, so the entry has to go
  // before the address can be reused.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

int SVURCollectController::count() const { return models ? static_cast<int>(models->count()) : 0; }

void SVURCollectController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVURCollectController>();
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  const double height = ui::Screen::mainScreen().bounds().height();
  auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
  flow->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  layout_ = SVURCollectionLayout::create();
  collectionView_ = ui::CollectionView::create(ui::RectMake(0, 64, 320, height - 64), flow);
  collectionView_->setBackgroundColor(ui::Color::clear());
  collectionView_->setAlwaysBounceVertical(true);
  collectionView_->setShowsVerticalScrollIndicator(true);
  collectionView_->registerClass<SVURCollectViewCell>(SVURCollectViewCell::kReuseIdentifier);
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  view()->addSubview(collectionView_);

  // The block holds the page weakly; a strong reference would let the notification center keep the
  // page alive, and the destructor that removes the observer would never run.
  std::weak_ptr<SVURCollectController> weak = self;
  // The nullptr object means no filter on the sender, which is how one long press reaches the
  // other live pages too.
  rt::NotificationCenter::defaultCenter().addObserver(this, SVURCollectViewCell::kNotification, nullptr,
                                                      [weak](const rt::Notification& note) {
                                                        if (auto page = weak.lock()) page->collectCellNotifacation(note);
                                                      });
  // The header is as tall as the grid and ends at y = 0, just above the first row, so it stays out
  // of sight until the grid is pulled down. With a screen height of 568 the grid is 504 high and
  // the header starts at -504.
  const double grid = collectionView_->frame().height();
  header_ = ui::PullRefreshView::createHeader(ui::RectMake(0, -grid, 320, grid));
  header_->setDelegate(std::static_pointer_cast<ui::PullRefreshViewDelegate>(self));
  collectionView_->addSubview(header_);
}

void SVURCollectController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // The listener learns the current page from this call, so pageIndex must be set before the page
  // appears, as viewControllerAtIndex does.
  if (auto listener = delegate.lock()) listener->scrollDidScrollToPage(pageIndex);
}

void SVURCollectController::setAState(int state) {
  // Before viewDidLoad there is no header, and the requested state is dropped rather than
  // remembered.
  if (!header_) return;
  if (state == 2) {
    header_->setState(ui::PullRefreshState::Loading);
  } else {
    // Any value other than 2 ends the loading state. The header is then told that loading has
    // finished, with the scroll view it belongs to.
    header_->setState(ui::PullRefreshState::Normal);
    if (collectionView_) header_->refreshScrollViewDataSourceDidFinishedLoading(*collectionView_);
  }
}

void SVURCollectController::collectCellNotifacation(const rt::Notification& notification) {
  auto shared = SVURServiceDataController::shareInstance();
  auto tile = std::dynamic_pointer_cast<SVURCollectViewCell>(notification.object);
  const int event = rt::intValue(rt::valueForKey(notification.userInfo, "event"));
  if (event == SVURCollectViewCell::kLongPress) {
    // The shared flag must change before reloadData, because cellForItemAtIndexPath reads it to
    // decide whether each tile shakes. This branch makes no ownership check, since shaking
    // concerns all pages at once.
    shared->setShakeStatus(true);
    shakeStatus = true;
    if (collectionView_) collectionView_->reloadData();
    return;
  }
  if (event == SVURCollectViewCell::kDelete) {
    if (!tile || !tile->model() || !models) return;
    const auto& items = models->items();
    // Records are compared by pointer, not by an id, so a tile of another page, or one still
    // holding a record that models no longer contains, is ignored. Without this test each live
    // page would ask its own question for the same badge.
    if (std::any_of(items.begin(), items.end(), [&](const auto& item) { return item == tile->model(); }))
      unfollow(tile->model());
    return;
  }
  if (event != SVURCollectViewCell::kTap) return;
  // The page's own copy is tested, not the shared flag. The first page to hear the tap clears the
  // shared flag, and a later page reading that would take the same tap as a normal one and open
  // the account.
  if (shakeStatus) {
    shared->setShakeStatus(false);
    shakeStatus = false;
    if (collectionView_) collectionView_->reloadData();
    return;
  }
  if (!tile || !tile->model() || !models) return;
  const auto& items = models->items();
  const bool mine = std::any_of(items.begin(), items.end(), [&](const auto& item) { return item == tile->model(); });
  if (!mine) return;
  // Only 3 opens a conversation; any other value, including the default 0, sends a name card.
  if (comeFrom == 3) {
    openConversation(tile->model());
  } else {
    sendNameCard(tile->model());
  }
}

void SVURCollectController::openConversation(const std::shared_ptr<SVModelPublic>& account) {
  auto screen = ui::makeScreen(contacts::kConversationScreen, [&](ConversationScreenInputs& inputs) {
    // A missing type counts as a service account, as does any value other than "2".
    const std::string kind = account->type ? rt::stringValue(*account->type) : "";
    inputs.chatType = kind == "2" ? ConversationKind::SubscriptionAccount : ConversationKind::ServiceAccount;
    inputs.chatModel = ConversationScreenInputs::kKnownTarget;
    inputs.publicModel = account;
  });
  // The page normally sits two levels below the screen that owns the navigation controller, so the
  // lookup climbs to the parent's parent. Without such a grandparent the page's own navigation
  // controller is used.
  auto parent = parentViewController();
  auto owner = parent ? parent->parentViewController() : nullptr;
  auto navigation = owner ? owner->navigationController() : navigationController();
  if (!screen || !navigation) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVURCollectController::sendNameCard(const std::shared_ptr<SVModelPublic>& account) {
  comeFrom = 4;
  // Posted before the pop and before the navigation lookup, so listeners get the account even when
  // there is no conversation screen to return to.
  rt::NotificationCenter::defaultCenter().postNotificationName(kNameCardNotification, account);
  auto parent = parentViewController();
  auto owner = parent ? parent->parentViewController() : nullptr;
  auto navigation = owner ? owner->navigationController() : navigationController();
  if (!navigation) return;
  for (const auto& controller : navigation->viewControllers()) {
    if (controller->className() == kConversationClass) {
      navigation->popToViewController(controller, true);
      // Leaving at once matters, as the pop changes the stack being walked. The first match in
      // stack order wins.
      return;
    }
  }
}

int SVURCollectController::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
  (void)collectionView;
  // Each row is a section of its own, so this divides by three and rounds up: 7 accounts give (7 +
  // 2) / 3 = 3 sections, and 0 accounts give 0.
  return (count() + kCollectColumns - 1) / kCollectColumns;
}

int SVURCollectController::numberOfItemsInSection(ui::CollectionView& collectionView, int section) {
  const int sections = numberOfSectionsInCollectionView(collectionView);
  if (section < sections - 1) return kCollectColumns;
  // The last section takes what the full rows before it leave: with 7 accounts in 3 sections that
  // is 7 - 3 * 2 = 1. The section must be one that numberOfSectionsInCollectionView has counted.
  return count() - kCollectColumns * (sections - 1);
}

std::shared_ptr<ui::CollectionViewCell> SVURCollectController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVURCollectViewCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(SVURCollectViewCell::kReuseIdentifier, indexPath));
  if (!cell) return nullptr;
  // Turns row and column back into a position in models: section 2, item 0 is 3 * 2 + 0 = 6, the
  // seventh account.
  const int index = kCollectColumns * indexPath.section + indexPath.item();
  if (models && index < count()) cell->setModel(models->objectAtIndexAs<SVModelPublic>(static_cast<std::size_t>(index)));
  cell->setDelegate(std::static_pointer_cast<SVURCollectViewCellDelegate>(self<SVURCollectController>()));
  // Set on every dequeue, because a reused tile may still carry the shaking state it had before.
  cell->shakeStatus(SVURServiceDataController::shareInstance()->shakeStatus());
  return cell;
}

bool SVURCollectController::shouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                        const ui::IndexPath& indexPath) {
  (void)collectionView, (void)indexPath;
  return true;
}

std::optional<ui::Size> SVURCollectController::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                      ui::CollectionViewLayout& layout,
                                                                      const ui::IndexPath& indexPath) {
  (void)collectionView, (void)layout, (void)indexPath;
  return ui::Size{90, 90};
}

std::optional<ui::EdgeInsets> SVURCollectController::insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                                            ui::CollectionViewLayout& layout,
                                                                            int section) {
  (void)collectionView, (void)layout;
  // Rows are sections, so the gap between two rows is the lower inset of one plus the upper inset
  // of the next: 15 + 15 = 30.
  return section == 0 ? ui::EdgeInsets{5, 15, 15, 15} : ui::EdgeInsets{15, 15, 15, 15};
}

std::optional<double> SVURCollectController::minimumLineSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                                 ui::CollectionViewLayout& layout,
                                                                                 int section) {
  (void)collectionView, (void)layout, (void)section;
  return 0.0;
}

void SVURCollectController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (header_) header_->refreshScrollViewDidScroll(scrollView);
}

void SVURCollectController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  (void)willDecelerate;
  if (header_) header_->refreshScrollViewDidEndDragging(scrollView);
}

void SVURCollectController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  // An animated scroll is passed on as one more scroll step, so the header also sees the final
  // offset.
  if (header_) header_->refreshScrollViewDidScroll(scrollView);
}

void SVURCollectController::refreshDidTrigger(ui::PullRefreshView& view, ui::PullRefreshDirection direction) {
  (void)view, (void)direction;
  // Loading is set before the post, so a listener that calls setAState(1) while handling it is not
  // overridden afterwards.
  setAState(2);
  rt::NotificationCenter::defaultCenter().postNotificationName(kTriggerNotification, self<SVURCollectController>());
}

bool SVURCollectController::refreshIsLoading(ui::PullRefreshView& view) {
  // The header's state is the single record of loading; the page keeps no flag that could drift
  // from it.
  return view.state() == ui::PullRefreshState::Loading;
}

void SVURCollectController::unfollow(const std::shared_ptr<SVModelPublic>& account) {
  if (!account) return;
  std::weak_ptr<SVURCollectController> weak = self<SVURCollectController>();
  // Index 0 confirms; any other answer, or a page that has gone before the answer, sends nothing.
  // The block holds the account strongly, so the record outlives a reload of the list while the
  // question is open.
  SVFZAlertView::showWithTitle(
      "提示", kUnfollowQuestion,
      [weak, account](long index) {
        if (!weak.lock() || index != 0) return;
        // The relations manager forgets the account once the server agrees,
        // also when the page has gone by then.
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.unfollowAccount(account, [weak](const relations::RelationsManager::Result& result) {
            if (result.ok) {
              // Success is announced even without the page, since other screens may depend on it,
              // whereas the failure alert is shown only while the page lives.
              rt::NotificationCenter::defaultCenter().postNotificationName("NotificationRefreshPublic");
            } else if (weak.lock()) {
              ui::AlertView::create("提示", kUnfollowFailed, nullptr, "确定", {})->show();
            }
          });
        });
      },
      "不再关注", {"仍然关注"});
}
