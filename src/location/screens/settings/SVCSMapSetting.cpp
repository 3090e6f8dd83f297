/*
 * Shows the map settings as a table of switches and saves them on the way out. Two sets of values
 * are kept apart: userSetting_ holds what was loaded, and setting_ is filled from the cells when
 * back runs. Comparing the two decides whether the save question appears, and the alert's answer
 * decides whether setting_ goes to ChildLocationManager. The cells hold the toggles in between, so
 * switching alone stores nothing.
 */
#include "location/screens/settings/SVCSMapSetting.h"

#include "common/base/ControlActions.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/settings/SVMapSettingCell.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

struct SettingRow {
  const char* title;
  const char* subtitle;
  const char* key;
};
// The position in this table is the row number, which SVMapSettingCell also uses to pick its
// icons, so both must keep the same order. kRowCount has to match the number of entries.
constexpr SettingRow kRows[] = {
    {"消息通知", "超出安全范围发送消息通知", "message"},
    {"安全警报", "超出安全范围发送警报", "warning"},
    {"隐私设置", "开启或关闭隐身", "private"},
};
constexpr int kRowCount = 3;

const ui::Color& settingsGrey() {
  static const ui::Color grey = ui::Color::rgb255(238, 238, 238);
  return grey;
}

// A stored boolean is read directly; a value of another type goes through the runtime's
// conversion.
bool isOn(const rt::Json& values, const char* key) {
  const auto& value = rt::valueForKey(values, key);
  return value.is_boolean() ? value.get<bool>() : rt::boolValue(value);
}

}  // namespace

void SVCSMapSetting::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCSMapSetting>();
  // Loaded before the table gets its data source, because the cells take their switch states from
  // userSetting_.
  userSetting_ = ChildLocationManager::loadMapSettings();
  if (!userSetting_.empty()) ChildLocationManager::applyMapSettings(userSetting_);

  const double width = ui::Screen::mainScreen().bounds().width();
  view()->setBackgroundColor(settingsGrey());
  table_ = ui::TableView::create(ui::RectMake(0, 64, width, 480));
  table_->setBackgroundColor(settingsGrey());
  table_->setShowsVerticalScrollIndicator(false);
  auto footer = ui::View::create(ui::RectMake(0, 0, width, 70));
  footer->setBackgroundColor(settingsGrey());
  releaseButton_ = ui::Button::create(ui::RectMake(15, 20, width - 30, 40));
  releaseButton_->setBackgroundColor(ui::Color::whiteColor());
  releaseButton_->layer().setCornerRadius(4);
  releaseButton_->setTitle("解除绑定子女", ui::ControlStateNormal);
  releaseButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  releaseButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  onTouchUpInside(releaseButton_, self, &SVCSMapSetting::relationshipSetting);
  footer->addSubview(releaseButton_);
  table_->setTableFooterView(footer);
  auto band = ui::View::create(ui::RectMake(0, 0, width, 20));
  band->setBackgroundColor(settingsGrey());
  table_->setTableHeaderView(band);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);
  setBarTitle("定位设置");
  setBarLeftTarget(self, &SVCSMapSetting::back, std::string("返回"));
}

int SVCSMapSetting::numberOfRowsInSection(ui::TableView&, int) { return kRowCount; }

std::optional<double> SVCSMapSetting::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 60; }

std::shared_ptr<ui::TableViewCell> SVCSMapSetting::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMapSettingCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMapSettingCell::kReuseIdentifier));
  if (!cell)
    cell = ui::TableViewCell::make<SVMapSettingCell>(ui::TableViewCellStyle::Default, SVMapSettingCell::kReuseIdentifier);
  const int row = indexPath.row < kRowCount ? indexPath.row : 0;
  // The order matters: changeState reads the switch and picks the icon by row, so the row and the
  // switch value must be set first. This also resets a reused cell that last showed another row.
  cell->setRow(row);
  cell->titleLabel()->setText(kRows[row].title);
  cell->subTitleLabel()->setText(kRows[row].subtitle);
  cell->setOn(isOn(userSetting_, kRows[row].key));
  cell->changeState();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

void SVCSMapSetting::back() {
  // With no loaded settings the question is asked even if no switch was moved.
  bool changed = userSetting_.empty();
  for (int row = 0; row < kRowCount; ++row) {
    auto cell = std::dynamic_pointer_cast<SVMapSettingCell>(
        table_->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    // A row for which the table returns no cell falls back to its loaded value and so counts as
    // unchanged.
    const bool on = cell ? cell->on() : isOn(userSetting_, kRows[row].key);
    setting_[kRows[row].key] = on;
    // If "message" was loaded as true and its switch is now off, this turns changed to true, and
    // later rows cannot reset it.
    changed = changed || on != isOn(userSetting_, kRows[row].key);
  }
  if (!changed) return leave();
  // The alert is kept in a member so that the click handler can recognise it; setting_ is already
  // complete at this point.
  saveAlert_ = ui::AlertView::create("", kSaveQuestion, self<SVCSMapSetting>(), "取消", {"保存"});
  saveAlert_->show();
}

void SVCSMapSetting::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  if (&alert != saveAlert_.get()) return;
  // Every value takes effect at once, the alarms' too.
  if (buttonIndex == 1) ChildLocationManager::saveMapSettings(setting_);
  leave();
}

void SVCSMapSetting::relationshipSetting() {
  auto picker = ui::makeScreen(ChildBindingInputs::kScreen, [](ChildBindingInputs& in) { in.type = 1; });
  // Nothing happens when the picker could not be made or the screen has no navigation controller.
  if (picker && navigationController()) navigationController()->pushViewController(picker, true);
}

void SVCSMapSetting::leave() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
