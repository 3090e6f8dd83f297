/*
 * Builds both overlays from plain views and returns them unattached; each dark box is centred in
 * the bounds passed in, and both take their white centred text from one label helper.
 */
#include "english/screens/readaloud/ReadAloudOverlays.h"

#include "common/widgets/MyIndicatorView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"

namespace {

std::shared_ptr<ui::Label> overlayLabel(const ui::Rect& frame, const std::string& text,
                                        double fontSize) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextColor(ui::Color::white(1));
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

std::shared_ptr<ui::View> ReadAloudOverlays::waitingView(const ui::Rect& bounds,
                                                         const std::string& text) {
  auto overlay = ui::View::create(bounds);
  overlay->setBackgroundColor(ui::Color::clear());
  // Half the leftover space goes on each side: bounds of 320 by 480 put the panel at x 85, y 200.
  auto panel = ui::View::create(
      ui::RectMake((bounds.size.width - 150) / 2, (bounds.size.height - 80) / 2, 150, 80));
  panel->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
  panel->layer().setCornerRadius(10);
  // The label's frame overlaps the spinner's between y 20 and 40; the spinner is added later, so
  // it lies on top.
  panel->addSubview(overlayLabel(ui::RectMake(0, 20, 150, 60), text, 14));
  auto spinner =
      MyIndicatorView::create(ui::RectMake(60, 10, 30, 30), ui::Image::named("KEloading"));
  panel->addSubview(spinner);
  spinner->startAnimating();
  overlay->addSubview(panel);
  return overlay;
}

std::shared_ptr<ui::View> ReadAloudOverlays::notice(const ui::Rect& bounds,
                                                    const std::string& text) {
  auto notice = ui::View::create(
      ui::RectMake((bounds.size.width - 100) / 2, (bounds.size.height - 50) / 2, 100, 50));
  notice->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
  notice->layer().setCornerRadius(5);
  // 80 wide in a 100 wide notice, which leaves 10 on each side.
  notice->addSubview(overlayLabel(ui::RectMake(10, 0, 80, 50), text, 12));
  return notice;
}
