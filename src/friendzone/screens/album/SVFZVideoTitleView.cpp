/*
 * Stacks a drawn gradient, an icon and a right-aligned label, all placed once in initWithFrame
 * from the frame's size, which therefore has to be final when the view is made.
 */
#include "friendzone/screens/album/SVFZVideoTitleView.h"

#include "friendzone/screens/album/AssetPickerImages.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

std::shared_ptr<ui::Image> videoStripGradient(ui::Size size) {
  ui::GraphicsContext context(size, 2);
  // Row by row from clear to black at 0.8.
  const int steps = static_cast<int>(size.height);
  for (int i = 0; i < steps; ++i) {
    // With a height of 20 the first row gets 0.8 * 1 / 20 = 0.04 and the last 0.8. A height below
    // 1 gives zero steps, so the loop, and with it the division, is never entered.
    context.setFillColor(ui::Color::rgb(0, 0, 0, 0.8 * (i + 1) / steps));
    context.beginPath();
    context.addRect({0, static_cast<double>(i), size.width, 1});
    context.fillPath();
  }
  return context.makeImage();
}

}  // namespace

void SVFZVideoTitleView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  auto background = ui::ImageView::create(videoStripGradient(frame.size));
  background->setFrame({0, 0, frame.size.width, frame.size.height});
  addSubview(background);
  auto iconImage = AssetPickerImages::videoIcon();
  icon_ = ui::ImageView::create(iconImage);
  // The fallback size keeps the layout defined when the icon image is missing. In a strip 20 high
  // an icon 8 high sits at y = 6.
  const ui::Size iconSize = iconImage ? iconImage->size() : ui::Size{15, 8};
  icon_->setFrame({2, (frame.size.height - iconSize.height) / 2, iconSize.width, iconSize.height});
  addSubview(icon_);
  // Starts at 20 to clear the icon and ends 2 points before the right edge: a strip 78 wide gives
  // a label from 20 to 76.
  title_ = ui::Label::create({20, 0, frame.size.width - 22, frame.size.height});
  title_->setFont(ui::Font::systemFont(12));
  title_->setTextColor(ui::Color::whiteColor());
  title_->setTextAlignment(ui::TextAlignment::Right);
  title_->setBackgroundColor(ui::Color::clear());
  addSubview(title_);
}

void SVFZVideoTitleView::setTitle(const std::string& text) { title_->setText(text); }
