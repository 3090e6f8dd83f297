/*
 * Builds a row of tappable buttons from a constant table and routes their taps through one stored
 * callback. initWithFrame turns each table entry into a button with an icon and a label, tags it
 * and keeps it in buttons_; buttonClick then hands the tapped button on, and its tag tells the
 * receiver which entry it was.
 */
#include "location/screens/home/SVMapFooterView.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

struct FooterItem {
  long tag;
  const char* title;
  const char* icon;
  double width;
};
constexpr FooterItem kItems[] = {
    {SVMapFooterView::kFootMarkTag, "足迹", "首页_菜单足迹.png", 90},
    {SVMapFooterView::kMapRegionTag, "安全范围", "首页_菜单范围.png", 120},
    {SVMapFooterView::kSettingTag, "设置", "首页_菜单设置.png", 90},
};

}  // namespace

void SVMapFooterView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  double x = 0;
  for (const auto& item : kItems) {
    auto button = ui::Button::create(ui::RectMake(x, 0, item.width, 40));
    button->setTag(item.tag);
    auto icon = make<ui::ImageView>(ui::RectMake(20, 10, 20, 20));
    icon->setImage(ui::Image::named(item.icon));
    button->addSubview(icon);
    auto title = make<ui::Label>(ui::RectMake(40, 10, item.width - 40, 20));
    title->setText(item.title);
    title->setFont(ui::Font::systemFont(15));
    title->setBackgroundColor(ui::Color::clear());
    button->addSubview(title);
    button->addTarget(this, [this](ui::Control& sender) {
      if (auto* tapped = dynamic_cast<ui::Button*>(&sender)) buttonClick(*tapped);
    }, ui::ControlEventTouchUpInside);
    addSubview(button);
    buttons_.push_back(button);
    // The running sum places the buttons at 0, 90 and 210, so the row ends at 300.
    x += item.width;
  }
  // These are the same running sums written out by hand: 90, then 90 + 120. A width changed in
  // kItems must be changed here too.
  for (const double ruleX : {90.0, 210.0}) {
    auto rule = make<ui::View>(ui::RectMake(ruleX, 5, 0.5, 30));
    rule->setBackgroundColor(ui::Color::lightGray());
    addSubview(rule);
  }
}

void SVMapFooterView::buttonClick(ui::Button& button) {
  // An empty std::function throws when called, hence the test.
  if (clickBlock_) clickBlock_(button);
}
