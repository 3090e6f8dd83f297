/*
 * Shows a grouped table whose sections and rows come straight from titleArray_, and turns a tapped
 * position into an action by index. The titles are filled in initWithNibName, before viewDidLoad
 * builds the table that reads them. Section 0 and most of section 1 push another screen, while
 * deleting history and logging out first ask for confirmation. The alert answers through a
 * closure, the logout sheet through the action sheet delegate method.
 */
#include "me/screens/settings/SVMSSubSettingVC.h"

#include <fmt/format.h>

#include "common/alerts/SVFZAlertView.h"
#include "common/navigation/ChangePasswordInputs.h"
#include "foundation/helpers/NSStringExtension.h"
#include "me/manager/MeManager.h"
#include "me/screens/settings/RAOAboutKelpaViewController.h"
#include "me/screens/settings/RAOOpinionViewController.h"
#include "me/screens/settings/SVMSMessageSettingViewController.h"
#include "me/screens/settings/SVSettingCell.h"
#include "platform/device/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

const ui::Color kSettingsBackground = ui::Color::rgb255(239, 239, 244);
// Must equal the position of the "退出登录" section in titleArray_, because the cell style is chosen
// by it.
constexpr int kSettingsSectionLogout = 3;

}  // namespace

// Unhooks the table from this screen before removing it, so that a table still held elsewhere does
// not call back into a destroyed object. If the view was not loaded there is no table to unhook.
SVMSSubSettingVC::~SVMSSubSettingVC() {
  if (!mainTableView_) return;
  mainTableView_->setDataSource(nullptr);
  mainTableView_->setDelegate(nullptr);
  mainTableView_->removeFromSuperview();
}

void SVMSSubSettingVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  // The outer index is the section and the inner one the row. didSelectRowAtIndexPath switches on
  // the same numbers, so moving or inserting a title means changing that switch and
  // kSettingsSectionLogout with it.
  titleArray_ = {{"帐号安全"}, {"消息通知", "关于莱帕", "评价莱帕", "意见反馈"}, {"删除所有聊天记录"}, {"退出登录"}};
}

std::string SVMSSubSettingVC::reviewURL() {
  return fmt::format("itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
                     "?type=Purple+Software&id={}",
                     kAppStoreId);
}

void SVMSSubSettingVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSSubSettingVC>();
  setBarTitle(title().empty() ? "设置" : title());
  setBarLeftTarget(self, &SVMSSubSettingVC::popBack);
  view()->setBackgroundColor(kSettingsBackground);
  const double height = ui::Screen::mainScreen().bounds().height();
  // Starts 64 points down and gives up the same height, so the table ends at the screen's bottom
  // edge: on a 568-point screen it is 504 high.
  mainTableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, height - 64), ui::TableViewStyle::Grouped);
  mainTableView_->setBackgroundColor(kSettingsBackground);
  mainTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  mainTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(mainTableView_);
}

void SVMSSubSettingVC::popBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSSubSettingVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(titleArray_.size()); }

int SVMSSubSettingVC::numberOfRowsInSection(ui::TableView&, int section) {
  return static_cast<int>(titleArray_.at(static_cast<size_t>(section)).size());
}

std::optional<double> SVMSSubSettingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 43.0; }
std::optional<double> SVMSSubSettingVC::heightForHeaderInSection(ui::TableView&, int) { return 20.0; }
// Close to zero, so the gap between sections comes almost wholly from the 20-point header.
std::optional<double> SVMSSubSettingVC::heightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::TableViewCell> SVMSSubSettingVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  const bool logout = indexPath.section == kSettingsSectionLogout;
  // Two reuse pools keep the centred logout style and the arrowed style apart; a recycled cell
  // therefore needs no restyling.
  const std::string identifier = logout ? "logoutCell" : "settingCell";
  auto cell = std::dynamic_pointer_cast<SVSettingCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVSettingCell>(ui::TableViewCellStyle::Default, identifier);
    cell->textLabel()->setFont(ui::Font::boldSystemFont(16));
    cell->textLabel()->setTextColor(ui::Color::black());
    if (logout) {
      cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    } else {
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
  }
  // Set outside the creation branch, since a recycled cell still carries the title of its former
  // row.
  cell->textLabel()->setText(titleArray_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row)));
  return cell;
}

// Does nothing when the screen could not be made or this one is in no navigation controller. The
// bottom bar flag is set before the push because it is read as the screen goes in.
void SVMSSubSettingVC::push(const std::shared_ptr<ui::ViewController>& screen) {
  auto navigation = navigationController();
  if (!screen || !navigation) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVMSSubSettingVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Deselected before the action, so the row is not still highlighted when the user comes back.
  tableView.deselectRowAtIndexPath(indexPath, true);
  switch (indexPath.section) {
    case 0:
      push(ui::makeScreen(ChangePasswordInputs::kScreen));
      break;
    case 1:
      if (indexPath.row == 0) {
        push(ui::ViewController::make<SVMSMessageSettingViewController>());
      } else if (indexPath.row == 1) {
        push(ui::ViewController::make<RAOAboutKelpaViewController>());
      } else if (indexPath.row == 3) {
        // Row 3 is tested ahead of the final branch, which leaves row 2, "评价莱帕", to open the
        // store.
        push(ui::ViewController::make<RAOOpinionViewController>());
      } else {
        // The opener leaves the application for the store; a refusal changes nothing.
        (void)device::Application::shared().openURL(reviewURL());
      }
      break;
    case 2:
      askToClearHistory();
      break;
    // Takes section 3, the logout row.
    default:
      askToLogout();
      break;
  }
}

void SVMSSubSettingVC::askToClearHistory() {
  // Held weakly, so an open alert does not keep the screen alive; if the screen has gone by the
  // time of the answer, nothing is deleted.
  std::weak_ptr<SVMSSubSettingVC> weak = self<SVMSSubSettingVC>();
  SVFZAlertView::showWithTitle(
      "温馨提示", kClearPrompt,
      [weak](long buttonIndex) {
        // Index 0 is the "确定" button; another index leaves the history alone.
        if (buttonIndex != 0) return;
        if (auto screen = weak.lock()) screen->clearHistory();
      },
      "确定", {"取消"});
}

void SVMSSubSettingVC::clearHistory() {
  // Without a current manager the request ends here, with no message shown.
  auto me = me::MeManager::current();
  if (!me) return;
  // The screen stays until the answer comes, as the work is the manager's.
  auto self = this->self<SVMSSubSettingVC>();
  me->clearAllChatHistory([self](const me::MeResult& result) {
    // The same message call reports success and failure; just the text differs.
    self->showErrorWithTitle(result.ok ? kHistoryCleared : result.error, true);
  });
}

void SVMSSubSettingVC::askToLogout() {
  // Kept in a member so the delegate method can tell this sheet from another one by address.
  logoutSheet_ = ui::ActionSheet::create(kLogoutPrompt, std::static_pointer_cast<ui::ActionSheetDelegate>(self<SVMSSubSettingVC>()),
                                         NSStringExtension::_tr("否"), NSStringExtension::_tr("是"));
  auto window = ui::Window::keyWindow();
  // The key window is preferred, so the sheet can cover the bars too; this screen's view is the
  // fallback.
  logoutSheet_->showInView(window ? std::static_pointer_cast<ui::View>(window) : view());
}

void SVMSSubSettingVC::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  if (&sheet != logoutSheet_.get()) return;
  // "是" is passed in the destructive button's place, so "否" and a dismissal both stop here.
  if (buttonIndex != sheet.destructiveButtonIndex()) return;
  // The next user finds the me tab at its first page.
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
  me::MeManager::logout();
}
