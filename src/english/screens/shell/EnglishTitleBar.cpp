/*
 * Builds the bar at its plain height of 44 and then grows it for the status bar in one pass over
 * its subviews. The pieces are laid out as if no status bar existed, and the shared adjusting
 * function alone knows the shift. That function takes any view, so a title bar built elsewhere can
 * go through it too.
 */
#include "english/screens/shell/EnglishTitleBar.h"

#include "english/screens/shell/EnglishLayout.h"
#include "platform/ui/graphics/Image.h"

std::shared_ptr<EnglishTitleBar> EnglishTitleBar::create(const std::string& title, Left left, double width) {
  auto bar = ui::View::make<EnglishTitleBar>(ui::RectMake(0, 0, width, kHeight));
  bar->setBackgroundColor(ui::Color::rgb255(51, 129, 227));
  bar->background_ = ui::ImageView::create(ui::Image::named("KEtitle-bg"));
  bar->background_->setFrame(ui::RectMake(0, 0, width, kHeight));
  bar->addSubview(bar->background_);
  // The 60 points left free on each side keep the title centred on the bar and clear of the
  // 50-point button: a 320 bar gives a label from 60 to 260.
  bar->titleLabel_ = ui::Label::create(ui::RectMake(60, 0, width - 120, kHeight));
  bar->titleLabel_->setText(title);
  bar->titleLabel_->setFont(ui::Font::boldSystemFont(18));
  bar->titleLabel_->setTextColor(ui::Color::white(1));
  bar->titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  bar->titleLabel_->setBackgroundColor(ui::Color::clear());
  bar->addSubview(bar->titleLabel_);
  if (left == Left::Menu) {
    bar->leftButton_ = ui::Button::create(ui::RectMake(0, 0, 50, kHeight));
    bar->leftButton_->setBackgroundImage(ui::Image::named("KEmenu-bg"), ui::ControlStateNormal);
    bar->leftButton_->setTitle("菜单", ui::ControlStateNormal);
    bar->leftButton_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    bar->addSubview(bar->leftButton_);
  } else if (left == Left::Back) {
    bar->leftButton_ = ui::Button::create(ui::RectMake(0, 0, 50, kHeight));
    bar->leftButton_->setImage(ui::Image::named("KEicon_back_normal"), ui::ControlStateNormal);
    bar->addSubview(bar->leftButton_);
  }
  // This has to come last: only subviews already added are stretched or moved.
  englishAdjustTitleBar(bar);
  return bar;
}

// The shift is added to the current frames, so each further call grows the view again. A bar from
// create() has already been through here.
void englishAdjustTitleBar(const std::shared_ptr<ui::View>& titleView) {
  const double shift = englishStatusShift();
  if (shift == 0) return;
  ui::Rect frame = titleView->frame();
  titleView->setFrame(ui::RectMake(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height + shift));
  for (const auto& sub : titleView->subviews()) {
    ui::Rect f = sub->frame();
    // With a shift of 20 the bar goes from 44 to 64 high. The picture keeps y 0 and becomes 64
    // high, while the label and button keep their 44 and move to y 20.
    if (std::dynamic_pointer_cast<ui::ImageView>(sub)) {
      f.size.height += shift;
    } else {
      f.origin.y += shift;
    }
    sub->setFrame(f);
  }
}
