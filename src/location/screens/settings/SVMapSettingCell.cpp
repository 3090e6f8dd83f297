/*
 * Draws one settings row: an icon, two lines of text and a switch. The icon depends on both the
 * row number and the switch state, and changeState is the one place that brings it up to date,
 * after a user's toggle or when called by the owner.
 */
#include "location/screens/settings/SVMapSettingCell.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kOffIcons[] = {"消息", "报警", "yinshenguanbi"};
constexpr const char* kOnIcons[] = {"消息_03", "安全报警_05", "yinshen"};

}  // namespace

// Rows outside 0..2 use the icons of row 0, so the arrays are never read out of bounds.
const char* SVMapSettingCell::offIcon(int row) { return kOffIcons[row >= 0 && row < 3 ? row : 0]; }
const char* SVMapSettingCell::onIcon(int row) { return kOnIcons[row >= 0 && row < 3 ? row : 0]; }

void SVMapSettingCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  const double width = ui::Screen::mainScreen().bounds().width();
  leftImageView_ = ui::View::make<ui::ImageView>(ui::RectMake(15, 15, 30, 30));
  contentView()->addSubview(leftImageView_);
  titleLabel_ = ui::View::make<ui::Label>(ui::RectMake(55, 10, width - 130, 20));
  titleLabel_->setFont(ui::Font::boldSystemFont(15));
  contentView()->addSubview(titleLabel_);
  subTitleLabel_ = ui::View::make<ui::Label>(ui::RectMake(55, 32, width - 130, 18));
  subTitleLabel_->setFont(ui::Font::systemFont(13));
  subTitleLabel_->setTextColor(ui::Color::gray());
  contentView()->addSubview(subTitleLabel_);
  rightSwitch_ = ui::Switch::create();
  const ui::Size size = rightSwitch_->frame().size;
  // Centres the switch in a row 60 high, the height SVCSMapSetting returns, with 15 left at the
  // right edge; a switch 30 high would start at 15.
  rightSwitch_->setFrame(ui::RectMake(width - size.width - 15, (60 - size.height) / 2, size.width, size.height));
  rightSwitch_->addTarget(this, [this](ui::Control&) { changeState(); }, ui::ControlEventValueChanged);
  contentView()->addSubview(rightSwitch_);
}

// Leaves the icon alone; the caller runs changeState afterwards to refresh it.
void SVMapSettingCell::setOn(bool on) {
  on_ = on;
  rightSwitch_->setOn(on);
}

void SVMapSettingCell::changeState() {
  on_ = rightSwitch_->isOn();
  leftImageView_->setImage(ui::Image::named(on_ ? onIcon(row_) : offIcon(row_)));
}

// Takes effect on the icon at the next changeState.
void SVMapSettingCell::setRow(int row) { row_ = row; }
