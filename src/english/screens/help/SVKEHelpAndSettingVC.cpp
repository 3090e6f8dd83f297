/*
 * Runs the help and settings page: a two-section grouped table, a logout button and a menu button,
 * all built in code. The two row arrays are filled at init and the table callbacks read them by
 * section and row, so the array order decides what a tap does. flag_ is shared by the menu button
 * and the drag, and both switch the touches on the table and the logout button along with it.
 * Calling and logging out are two-step: one method shows a tagged alert or sheet, and the matching
 * delegate callback acts on the answer.
 */
#include "english/screens/help/SVKEHelpAndSettingVC.h"

#include <cmath>

#include "common/base/ControlActions.h"
#include "english/screens/cell/SVKESCell.h"
#include "english/screens/feedback/SVKESuggestionVC.h"
#include "english/screens/guide/SVKEGuidanceVC.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/device/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kRowHeight = 45;
constexpr double kDragVelocity = 300;

}  // namespace

void SVKEHelpAndSettingVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  ui::ViewController::initWithNibName(nibName, bundleName);
  flag_ = false;
  // didSelectRowAtIndexPath and the alert path choose by row number, not by title, so moving or
  // inserting a row here means changing the indexes there as well.
  settingArray_ = {{"KEset-use", "使用指南", ""}, {"KEset-help", "意见反馈", ""}};
  helppingArray_ = {{"KEset-phone", "客服电话", kEnglishServicePhone},
                    {"KEset-qq", "技术支持QQ", kEnglishSupportQQ},
                    {"KEicon_contact_normal", "客服时间", kEnglishServiceHours}};
}

void SVKEHelpAndSettingVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKEHelpAndSettingVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  auto bar = EnglishTitleBar::create("帮助和设置", EnglishTitleBar::Left::Menu, bounds.size.width);
  titleView_ = bar;
  menuButton_ = bar->leftButton();
  onTouchUpInside(menuButton_, self, &SVKEHelpAndSettingVC::pressBtn);
  view()->addSubview(titleView_);

  const double top = titleView_->frame().size.height;
  // The button starts 74 points above the bottom and is 44 high, which leaves 30 below it; the
  // table ends 10 above it. On a 568-point screen the button spans 494 to 538 and the table stops
  // at 484.
  const double logoutTop = bounds.size.height - 74;
  tableView_ = ui::TableView::create(ui::RectMake(0, top, bounds.size.width, logoutTop - top - 10),
                                     ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  tableView_->registerClass<SVKESCell>("cell");
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  logoutBtn_ = ui::Button::create(ui::RectMake(20, logoutTop, bounds.size.width - 40, 44));
  logoutBtn_->setTitle("退出莱帕英语", ui::ControlStateNormal);
  logoutBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  logoutBtn_->setBackgroundColor(ui::Color::rgb255(229, 85, 70));
  logoutBtn_->layer().setCornerRadius(5);
  onTouchUpInside(logoutBtn_, self, &SVKEHelpAndSettingVC::logout);
  view()->addSubview(logoutBtn_);

  // The screen holds the recognizer in pan_, so a strong capture in the handler would have the
  // screen keep itself alive. The lock also makes a late gesture a no-op.
  pan_ = ui::GestureRecognizer::make<ui::PanGestureRecognizer>(
      this, [weak = std::weak_ptr<SVKEHelpAndSettingVC>(self)](ui::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock()) alive->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
      });
  view()->addGestureRecognizer(pan_);
}

void SVKEHelpAndSettingVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The page has its own title bar. This is repeated at each appearance because the bar belongs to
  // the whole navigation stack, and logout turns it back on.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  if (!tableView_) return;
  // Clears the highlight left on a settings row when the pupil comes back from the guide or the
  // feedback form.
  if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, animated);
}

// The menu button is left out on purpose of use: it must still answer while the page is aside, or
// a press could not bring it back.
void SVKEHelpAndSettingVC::setTouchesEnabled(bool enabled) {
  if (tableView_) tableView_->setUserInteractionEnabled(enabled);
  if (logoutBtn_) logoutBtn_->setUserInteractionEnabled(enabled);
}

void SVKEHelpAndSettingVC::pressBtn() {
  // Both calls need the state from before the press, so flag_ is flipped last. With flag_ true the
  // touches go off, the delegate gets true and flag_ becomes false; the next press does the
  // reverse.
  setTouchesEnabled(!flag_);
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
}

bool SVKEHelpAndSettingVC::dragEndsOpen(double startX, double lastX, double velocityX, double x,
                                        double screenWidth) {
  // The direction comes from the two positions, so the sign of the velocity is ignored. At 300 or
  // faster the direction alone decides. Slower, on a width of 320, a rightward drag opens from x
  // 64, while a leftward one stays open only from about 213.3. Equal positions count as leftward.
  if (startX < lastX) {
    if (std::abs(velocityX) >= kDragVelocity) return true;
    return x >= screenWidth / 5;
  }
  if (std::abs(velocityX) >= kDragVelocity) return false;
  return x >= screenWidth * 2 / 3;
}

void SVKEHelpAndSettingVC::handlePan(ui::PanGestureRecognizer& pan) {
  const auto open = menuDrag_.follow(pan, view(), [](double startX, double lastX, double velocityX, double x) {
    return dragEndsOpen(startX, lastX, velocityX, x, ui::Screen::mainScreen().bounds().size.width);
  });
  // No result means there is nothing to settle yet, so flag_ and the touches keep their values.
  if (!open) return;
  // flag_ is the opposite of open. Setting it here lets the next press of the menu button carry on
  // from where the drag ended.
  flag_ = !*open;
  setTouchesEnabled(!*open);
}

int SVKEHelpAndSettingVC::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int SVKEHelpAndSettingVC::numberOfRowsInSection(ui::TableView&, int section) {
  // Any section but 0 is taken as the help section, which fits the fixed count of two.
  return static_cast<int>(section == 0 ? settingArray_.size() : helppingArray_.size());
}

std::optional<double> SVKEHelpAndSettingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}
std::optional<double> SVKEHelpAndSettingVC::heightForHeaderInSection(ui::TableView&, int) { return 20.0; }
std::optional<double> SVKEHelpAndSettingVC::heightForFooterInSection(ui::TableView&, int) { return 0.0; }

std::shared_ptr<ui::TableViewCell> SVKEHelpAndSettingVC::cellForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
  // A new cell per row: each row keeps the one state it was laid out in.
  const bool setting = indexPath.section == 0;
  auto cell = ui::TableViewCell::make<SVKESCell>(
      setting ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Value1, "cell");
  // The state is set before the layout runs, and the icon and labels are filled after it. Settings
  // rows use state 4 and an arrow; help rows use state 5 and a detail text.
  cell->setState(setting ? 4 : 5);
  cell->layoutTheSubviews();
  // at() throws on a row outside the array, so the row counts above must keep coming from these
  // same arrays.
  const Row& row = (setting ? settingArray_ : helppingArray_).at(static_cast<size_t>(indexPath.row));
  cell->imageViewForIcon()->setImage(ui::Image::named(row.icon));
  cell->titleLabel()->setText(row.title);
  if (setting) {
    cell->imageViewForAccesory()->setImage(ui::Image::named("KEarrow_normal"));
  } else {
    cell->detailLabel()->setText(row.value);
  }
  return cell;
}

void SVKEHelpAndSettingVC::push(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void SVKEHelpAndSettingVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto self = this->self<SVKEHelpAndSettingVC>();
  if (indexPath.section == 0) {
    if (indexPath.row == 0) {
      auto guide = ui::ViewController::make<SVKEGuidanceVC>();
      // The back reference is set before the push, so the new screen already has it when its view
      // loads.
      guide->previewVC = std::static_pointer_cast<EnglishRowOwner>(self);
      push(guide);
    } else {
      auto feedback = ui::ViewController::make<SVKESuggestionVC>();
      feedback->previewVC = std::static_pointer_cast<EnglishRowOwner>(self);
      push(feedback);
    }
    return;
  }
  if (indexPath.row == 0) {
    auto alert = ui::AlertView::create("提示", kEnglishServicePhone, std::static_pointer_cast<ui::AlertViewDelegate>(self),
                                       "取消", {"呼叫"});
    // The tag is what alertViewClickedButtonAtIndex checks before it dials; the alert itself only
    // shows the number.
    alert->setTag(kCallAlertTag);
    alert->show();
    // No screen is pushed here, so viewWillAppear will not run to clear the selection; the rows
    // are rebuilt instead.
    tableView.reloadData();
  } else if (indexPath.row == 2) {
    tableView.reloadData();
  }
  // The support QQ row does nothing further.
}

void SVKEHelpAndSettingVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // Index 1 is the call button; other answers dial nothing. The number dialled and the number
  // shown are separate constants and have to be changed together.
  if (alert.tag() == kCallAlertTag && buttonIndex == 1)
    (void)device::Application::shared().openURL(std::string("tel://") + kEnglishServicePhoneDial);
}

// Only asks for confirmation. Leaving happens in actionSheetClickedButtonAtIndex, which recognises
// this sheet by its tag and takes index 0 as the confirm button.
void SVKEHelpAndSettingVC::logout() {
  auto sheet = ui::ActionSheet::create("", std::static_pointer_cast<ui::ActionSheetDelegate>(
                                               this->self<SVKEHelpAndSettingVC>()),
                                       "取消", "确定");
  sheet->setTag(kLogoutSheetTag);
  sheet->showInView(view());
}

void SVKEHelpAndSettingVC::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  if (sheet.tag() != kLogoutSheetTag || buttonIndex != 0) return;
  auto navigation = navigationController();
  if (!navigation) return;
  // Nothing is cleared: the module session and the stored record stay, so the
  // next entry opens the container at once.
  for (const auto& screen : navigation->viewControllers()) {
    // The target is found by its class name string, so kStudyDeskClass must stay equal to what
    // that screen's className returns.
    if (screen->className() != kStudyDeskClass) continue;
    // viewWillAppear hid the shared navigation bar, so it is shown again before the pop.
    navigation->setNavigationBarHidden(false, false);
    navigation->popToViewController(screen, true);
    // The pop changes the stack this loop is walking, so the method must leave at once.
    return;
  }
}
