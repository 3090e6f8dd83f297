/*
 * Builds a note around a single label, fits both to the message, and leaves the fading and removal
 * to a delayed callback. initWithFrame creates the label and gives it the tag by which
 * showMsgInView finds it again, so the tag and the label's type must match in both places. The
 * shorter overload only works out a default point and passes it on to the longer one.
 */
#include "common/helpers/SVFDNoteView.h"

#include <cmath>

#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

void SVFDNoteView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::black().withAlpha(0.7));
  auto label = ui::Label::create({{0, 0}, {50, kHeight}});
  label->setTag(kMessageTag);
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  addSubview(label);
}

std::shared_ptr<SVFDNoteView> SVFDNoteView::showMsgInView(const std::shared_ptr<ui::View>& view,
                                                          const std::string& msg, ui::Point point) {
  std::shared_ptr<ui::View> target = view;
  if (!target) target = ui::Window::keyWindow();
  if (!target) return nullptr;

  auto note = ui::View::make<SVFDNoteView>({{0, 0}, {70, kHeight}});
  note->setClipsToBounds(true);
  note->layer().setCornerRadius(3);
  auto label = std::static_pointer_cast<ui::Label>(note->viewWithTag(kMessageTag));
  label->setText(msg);

  // A text 87.6 wide gives a label of 87 and a note of 107; one of 30 gives 50 and 70, one of 300
  // gives 120 and 140.
  const double natural = std::min(label->sizeThatFits({0, 0}).width, 120.0);
  const double width = natural > 50 ? std::floor(natural) : 50;
  label->setFrame({{0, 0}, {width, kHeight}});
  note->setFrame({{0, 0}, {width + 20, kHeight}});

  // The note stays its second on the clock, then fades and goes.
  std::weak_ptr<SVFDNoteView> weak = note;
  // The weak pointer makes the callback do nothing once the note is gone.
  rt::performAfterDelay(note, rt::seconds(kStaySeconds), [weak] {
    auto shown = weak.lock();
    if (!shown) return;
    ui::View::animateWithDuration(kFadeSeconds, 0, ui::ViewAnimationOptionCurveEaseIn, [shown] { shown->setAlpha(0); },
                                  [weak](bool) {
                                    if (auto faded = weak.lock()) faded->removeFromSuperview();
                                  });
  });

  // Centring has to follow setFrame, which puts the note at the origin; the label then has 10
  // points free on either side.
  note->setCenter(point);
  const ui::Rect bounds = note->bounds();
  label->setCenter({bounds.size.width / 2, bounds.size.height / 2});
  target->addSubview(note);
  return note;
}

std::shared_ptr<SVFDNoteView> SVFDNoteView::showMsgInView(const std::shared_ptr<ui::View>& view,
                                                          const std::string& msg) {
  // A 320 x 480 area gives the point (160, 360).
  const ui::Rect area = view ? view->bounds() : ui::Screen::mainScreen().bounds();
  return showMsgInView(view, msg, {area.size.width / 2, area.size.height * 3 / 4});
}
