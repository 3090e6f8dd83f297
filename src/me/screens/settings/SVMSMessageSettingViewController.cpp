/*
 * Drives a grouped table with one reminder switch per title. When the table asks for a row, the
 * cell gets a fresh switch set from the me manager, and the value is remembered in vibration_ or
 * sound_. A tap goes to changeValue, which recognises the switch by its tag, flips the remembered
 * value and passes it to the manager. Tags, row numbers and the order of titles_ must therefore
 * stay in step.
 */
#include "me/screens/settings/SVMSMessageSettingViewController.h"

#include "me/manager/MeManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Switch.h"

SVMSMessageSettingViewController::~SVMSMessageSettingViewController() {
  // The table is null if the view was never loaded, and then there is nothing to take down.
  if (!tableView_) return;
  for (int tag : {kVibrationTag, kSoundTag}) {
    if (auto control = tableView_->viewWithTag(tag)) control->removeFromSuperview();
  }
  titles_.clear();
}

void SVMSMessageSettingViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSMessageSettingViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  setTitle("消息设置");
  setBarTitle("消息设置");
  setBarLeftTarget(self, &SVMSMessageSettingViewController::popBack);
  // Set before the table gets its data source, since the row count comes from this list. Row 0
  // must stay vibration and row 1 sound, as the tags and the cell code rely on it.
  titles_ = {"震动提醒", "声音提醒"};
  const double height = ui::Screen::mainScreen().bounds().height();
  tableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, height - 64), ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void SVMSMessageSettingViewController::popBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSMessageSettingViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(titles_.size());
}

std::optional<double> SVMSMessageSettingViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath&) {
  return 44.0;
}

// The 10-point gap matches the height of the clear view returned by viewForHeaderInSection; change
// both together.
std::optional<double> SVMSMessageSettingViewController::heightForHeaderInSection(ui::TableView&, int) {
  return 10.0;
}

std::shared_ptr<ui::View> SVMSMessageSettingViewController::viewForHeaderInSection(ui::TableView&, int) {
  auto header = ui::View::create(ui::RectMake(0, 0, 320, 10));
  header->setBackgroundColor(ui::Color::clear());
  return header;
}

std::shared_ptr<ui::TableViewCell> SVMSMessageSettingViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("setcell");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "setcell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto row = static_cast<size_t>(indexPath.row);
  // A row beyond the list gets an empty title instead of reading out of range.
  cell->textLabel()->setText(row < titles_.size() ? titles_[row] : std::string());
  // A reused cell may still hold the switch of either row, so both tags are looked for. Without
  // this, switches would pile up and an old one could answer with the wrong tag.
  for (int tag : {kVibrationTag, kSoundTag}) {
    if (auto old = cell->contentView()->viewWithTag(tag)) old->removeFromSuperview();
  }
  auto flag = ui::Switch::create(ui::RectMake(250, 8, 51, 31));
  // Row 0 gets tag 500 and row 1 gets 501, the two values changeValue tests for.
  flag->setTag(kVibrationTag + indexPath.row);
  // Keeps a second finger from working another control at the same time as this switch.
  flag->setExclusiveTouch(true);
  std::weak_ptr<SVMSMessageSettingViewController> weak = self<SVMSMessageSettingViewController>();
  flag->addTarget(this, [weak](ui::Control& sender) {
    if (auto screen = weak.lock()) screen->changeValue(sender);
  }, ui::ControlEventValueChanged);
  auto me = me::MeManager::current();
  // The remembered value is refreshed together with the switch, so changeValue starts from what
  // the user sees. Without a manager it is false and the switch shows off.
  if (indexPath.row == 0) {
    vibration_ = me && me->vibrationOn();
    flag->setOn(vibration_);
  } else {
    sound_ = me && me->soundOn();
    flag->setOn(sound_);
  }
  cell->contentView()->addSubview(flag);
  return cell;
}

// Flips the remembered value instead of reading the control: if vibration_ is true, a tap makes it
// false and stores false. This relies on cellForRowAtIndexPath having set the value first.
void SVMSMessageSettingViewController::changeValue(ui::Control& sender) {
  auto me = me::MeManager::current();
  // Returns before flipping, so the remembered value does not change when there is no manager to
  // store it.
  if (!me) return;
  if (sender.tag() == kVibrationTag) {
    vibration_ = !vibration_;
    me->setVibrationOn(vibration_);
  } else if (sender.tag() == kSoundTag) {
    sound_ = !sound_;
    me->setSoundOn(sound_);
  }
}
