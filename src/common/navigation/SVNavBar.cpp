#include "common/navigation/SVNavBar.h"

#include "platform/ui/graphics/Image.h"

void SVNavBar::initWithFrame(const ui::Rect& frame) {
  ui::NavigationBar::initWithFrame(frame);
  ui::TitleTextAttributes attributes;
  attributes.textColor = ui::Color::rgb255(76, 76, 76);
  attributes.shadowOffset = ui::Size{0, 0};
  attributes.font = ui::Font::boldSystemFont(18);
  setTitleTextAttributes(attributes);
  // The bar paints its background image over its tint, then its bottom line
  // of RGB 178, 178, 178.
  setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(248, 248, 248), ui::Size{1, 1}));
  statusBarBackground_ = ui::View::make<ui::ImageView>(ui::Rect{0, -20, 320, 20});
  statusBarBackground_->setBackgroundColor(ui::Color::rgb255(248, 248, 248));
  addSubview(statusBarBackground_);
}
