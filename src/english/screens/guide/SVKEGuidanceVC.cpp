/*
 * Shows the guide as pages in a horizontally paged scroll view, and holds the closing helper
 * shared with the about page. The role gives a picture name, the name gives one image view, and
 * the layout loop places whatever mainViewArray_ holds, so a further page only has to be pushed
 * before that loop.
 */
#include "english/screens/guide/SVKEGuidanceVC.h"

#include <chrono>

#include "common/base/ControlActions.h"
#include "english/session/SVKECSXYY.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Screen.h"

// Without a living opener no delayed work is queued. The block captures its own copy of the weak
// pointer, because the reference may belong to the screen being closed, and locks it again when it
// runs, since the opener may have gone during the delay.
void englishGoBack(ui::ViewController& screen, const std::weak_ptr<EnglishRowOwner>& opener) {
  if (auto navigation = screen.navigationController()) navigation->popViewControllerAnimated(true);
  auto owner = opener.lock();
  if (!owner) return;
  rt::performAfterDelay(std::shared_ptr<void>(owner, owner.get()), std::chrono::milliseconds(250), [opener] {
    auto alive = opener.lock();
    auto table = alive ? alive->tableView() : nullptr;
    if (!table) return;
    if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, true);
  });
}

// Roles outside the two groups, such as 4, give an empty name, which viewDidLoad turns into an
// image view without a picture.
std::string SVKEGuidanceVC::guideImageForRole(int role) {
  switch (role) {
    case 0: case 1: case 5: return "KEimg_use_s";
    case 2: case 3: case 6: case 7: return "KEimg_use_t";
    default: return "";
  }
}

void SVKEGuidanceVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKEGuidanceVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::white(1));
  titleView_ = EnglishTitleBar::create("使用指南", EnglishTitleBar::Left::Back, bounds.size.width);
  onTouchUpInside(titleView_->leftButton(), self, &SVKEGuidanceVC::goBack);
  view()->addSubview(titleView_);

  const double top = titleView_->frame().size.height;
  // With a status shift the height is fixed; otherwise the pages fill what the bar leaves, so a
  // 480-point screen with a 44-point bar gives 436.
  const double height = englishStatusShift() > 0 ? 373 : bounds.size.height - top;
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, top, bounds.size.width, height));
  scrollView_->setPagingEnabled(true);
  view()->addSubview(scrollView_);

  const std::string picture = guideImageForRole(SVKECSXYY::shareSingleton()->role);
  // The page is added even without a picture, so the content is still one page wide.
  auto page = ui::ImageView::create(picture.empty() ? nullptr : ui::Image::named(picture));
  mainViewArray_.push_back(page);
  const ui::Size area = scrollView_->bounds().size;
  for (size_t i = 0; i < mainViewArray_.size(); ++i) {
    // Paging stops at multiples of the scroll view's width, so page i must start at exactly i
    // widths and be one width wide.
    mainViewArray_[i]->setFrame(ui::RectMake(static_cast<double>(i) * area.width, 0, area.width, area.height));
    scrollView_->addSubview(mainViewArray_[i]);
  }
  scrollView_->setContentSize({static_cast<double>(mainViewArray_.size()) * area.width, area.height});
}

void SVKEGuidanceVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The page has its own title bar, so the navigation bar would be a second one.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void SVKEGuidanceVC::goBack() { englishGoBack(*this, previewVC); }
