/*
 * Runs the followed-accounts screen by passing a list from the relation store to a set of
 * swipeable pages. didRefesh is the centre: appearing, the refresh notification and a successful
 * synchronisation all lead to it, and it puts the list into the shared SVURServiceDataController
 * before the pages are rebuilt from there. A pulled page announces itself by notification, which
 * starts the synchroniser, whose reports come back through the delegate methods. init must come
 * before setComeFrom and viewDidLoad, since both use the page controller it makes.
 */
#include "relations/screens/accounts/SVURServiceController.h"

#include <cmath>

#include "common/navigation/CustomBarButtonItem.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/Screen.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/manager/RelationReads.h"
#include "relations/screens/accounts/SVURCollectController.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"
#include "relations/screens/accounts/SVURServiceDataController.h"
#include "relations/screens/accounts/SVURServicePageController.h"

SVURServiceController::~SVURServiceController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  // The synchroniser is made in viewDidLoad, so a screen whose view was never loaded has none.
  if (synchroniser_) synchroniser_->setDelegate(std::weak_ptr<SVChainDataControllerDelegate>());
}

void SVURServiceController::init() {
  SVUIViewController::init();
  pageController_ = SVURServicePageController::make();
  // The observers capture the screen weakly, so registering them does not keep it alive; the
  // destructor removes them using the same `this` key.
  std::weak_ptr<SVURServiceController> weak = self<SVURServiceController>();
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, SVURCollectController::kTriggerNotification, nullptr, [weak](const rt::Notification& note) {
    if (auto screen = weak.lock()) screen->didTragerRefresh(note);
  });
  center.addObserver(this, kRefreshNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->didRefesh();
  });
}

void SVURServiceController::setComeFrom(int from) {
  comeFrom = from;
  pageController_->comeFrom = from;
}

void SVURServiceController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVURServiceController>();
  // Copied again here, so that a comeFrom written directly to the field, without setComeFrom, also
  // reaches the pages.
  pageController_->comeFrom = comeFrom;
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  // The data controller is shared by the whole process and may still hold the list of an earlier
  // screen. It is emptied before the page controller's view is first asked for, because loading
  // that view already requests a page.
  SVURServiceDataController::shareInstance()->setModels(nullptr);

  // Set before the view is loaded, since pageAtIndex copies the delegate into each page as it
  // hands it out.
  pageController_->pagedelegate = std::static_pointer_cast<SVURServicePageControllerDelegate>(self);
  addChildViewController(pageController_);
  view()->addSubview(pageController_->view());
  view()->sendSubviewToBack(pageController_->view());
  pageController_->didMoveToParentViewController(self);

  const double height = ui::Screen::mainScreen().bounds().height();
  pageControl_ = ui::PageControl::create(ui::RectMake(100, height - 40, 120, 40));
  // Five dots are only a starting value; didRefesh replaces it with the real page count.
  pageControl_->setNumberOfPages(5);
  pageControl_->setBackgroundColor(ui::Color::clear());
  pageControl_->setCurrentPageIndicatorTintColor(ui::Color::lightGray());
  pageControl_->setPageIndicatorTintColor(ui::Color::whiteColor());
  std::weak_ptr<SVURServiceController> weak = self;
  pageControl_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->pageDidChange();
  }, ui::ControlEventTouchUpInside);
  view()->addSubview(pageControl_);

  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->add();
  }, "menu_add_normal@2x", "menu_add_press@2x");

  synchroniser_ = SVChainDataController::create();
  synchroniser_->setDelegate(std::weak_ptr<SVChainDataControllerDelegate>(
      std::static_pointer_cast<SVChainDataControllerDelegate>(self)));

  setBarTitle(title());
  setBarLeftTarget(self, &SVURServiceController::back);

  noResultView_ = ui::View::create(view()->bounds());
  noResultView_->setBackgroundColor(ui::Color::clear());
  noResultView_->setUserInteractionEnabled(true);
  noResultLabel_ = ui::Label::create(ui::RectMake(20, (height - 40) / 2 - 8, 280, 16));
  noResultLabel_->setTextAlignment(ui::TextAlignment::Center);
  noResultLabel_->setFont(ui::Font::boldSystemFont(16));
  noResultLabel_->setTextColor(ui::Color::rgb255(162, 163, 164));
  noResultLabel_->setText(kNoResultText);
  // The text is shaped wider than the 280-point line: it wraps, and the frame
  // grows around the same centre line to hold every line.
  noResultLabel_->setNumberOfLines(0);
  noResultLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  // Measured at the fixed width of 280. On a screen 568 high the centre line is at 264: one line
  // of 16 starts at 256, while a needed height of 40 starts at 244 and ends at 284.
  const double needed = std::ceil(noResultLabel_->sizeThatFits({280, 1000}).height);
  if (needed > 16) {
    noResultLabel_->setFrame(ui::RectMake(20, (height - 40) / 2 - needed / 2, 280, needed));
  }
  noResultView_->addSubview(noResultLabel_);
  noResultView_->setHidden(true);
  view()->addSubview(noResultView_);
}

void SVURServiceController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  didRefesh();
}

// Reads the store at once but defers the page work to a later turn of the main queue. It can be
// called by notification before the view is loaded, hence the checks on noResultView_ and
// pageControl_; the list is still stored in that case. A null list and an empty one both show the
// hint.
void SVURServiceController::didRefesh() {
  models_ = relations::RelationReads::publicAccounts(type);
  SVURServiceDataController::shareInstance()->setModels(models_);
  if (noResultView_) noResultView_->setHidden(models_ && models_->count() > 0);
  std::weak_ptr<SVURServiceController> weak = self<SVURServiceController>();
  rt::mainQueue()->async([weak] {
    auto screen = weak.lock();
    if (!screen || !screen->pageControl_) return;
    screen->pageController_->reloadData();
    // The count is taken from the shared list when the block runs, not when it was queued, so the
    // dots match the list the pages were just rebuilt from.
    screen->pageControl_->setNumberOfPages(SVURServiceDataController::shareInstance()->pageCount());
  });
}

std::shared_ptr<SVURCollectController> SVURServiceController::currentPage() const {
  const auto& shown = pageController_->viewControllers();
  // The cast gives nullptr for the blank page that reloadData puts in for a moment, so callers
  // must allow for no page.
  return shown.empty() ? nullptr : std::dynamic_pointer_cast<SVURCollectController>(shown.front());
}

// The notification's object is the page that was pulled; anything else is ignored. The page is
// kept in refreshingPage_ so that a later failure or stop can reset that page, even if another one
// is in view by then.
void SVURServiceController::didTragerRefresh(const rt::Notification& notification) {
  auto page = std::dynamic_pointer_cast<SVURCollectController>(notification.object);
  if (!page) return;
  refreshingPage_ = page;
  synchroniser_->requestPublicListWith(type == 1 ? SVChainDataController::kServiceAccounts
                                                 : SVChainDataController::kSubscriptionAccounts);
}

void SVURServiceController::scrollDidScrollToPage(int page) {
  if (pageControl_) pageControl_->setCurrentPage(page);
}

// Handles a tap on the dots, reading the page the control has already moved to. With page 2 shown,
// a target of 1 slides in reverse and a target of 3 slides forward; with no account page shown it
// slides forward.
void SVURServiceController::pageDidChange() {
  const long target = pageControl_->currentPage();
  if (pageControl_->numberOfPages() <= 1) return;
  auto page = pageController_->pageAtIndex(static_cast<int>(target));
  if (!page) return;
  auto shown = currentPage();
  const auto direction = shown && shown->pageIndex >= target ? ui::PageViewControllerNavigationDirection::Reverse
                                                              : ui::PageViewControllerNavigationDirection::Forward;
  pageController_->setViewControllers({page}, direction, true);
}

void SVURServiceController::add() {
  auto search = ui::ViewController::make<SVURPublicCodeSearchController>();
  search->setTitle(type == 1 ? "查找服务号" : "查找订阅号");
  search->searchType = 0;
  search->pubType = type;
  // Set before the push, as the navigation controller looks at it while pushing.
  search->setHidesBottomBarWhenPushed(true);
  if (auto navigation = navigationController()) navigation->pushViewController(search, true);
}

void SVURServiceController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The operation's own result is not used: the list is read from the store again, on the main
// queue. The weak capture lets the screen go away while the report is waiting.
void SVURServiceController::refreshUserListOperationRefreshSucceed(
    const std::shared_ptr<UserListRefreshOperation>& operation) {
  (void)operation;
  std::weak_ptr<SVURServiceController> weak = self<SVURServiceController>();
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->didRefesh();
  });
}

void SVURServiceController::refreshUserListOperationRefreshFailue(
    const std::shared_ptr<UserListRefreshOperation>& operation, const rt::Status& error) {
  (void)operation, (void)error;
  std::weak_ptr<SVURServiceController> weak = self<SVURServiceController>();
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->refreshFailed();
  });
}

void SVURServiceController::refreshUserListOperationStopFinish(
    const std::shared_ptr<UserListRefreshOperation>& operation) {
  (void)operation;
  std::weak_ptr<SVURServiceController> weak = self<SVURServiceController>();
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->refreshStopped();
  });
}

// Reached through the main queue only, because it touches views. State 1 takes the pulled page out
// of its refreshing state before the message appears.
void SVURServiceController::refreshFailed() {
  hide(true);
  if (refreshingPage_) refreshingPage_->setAState(1);
  showErrorWithTitle(kRefreshFailed, markView(), true);
}

// A stopped refresh resets the page just as a failed one does, but shows no message.
void SVURServiceController::refreshStopped() {
  if (refreshingPage_) refreshingPage_->setAState(1);
}
