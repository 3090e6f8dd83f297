/*
 * Builds the alert box, shows it and takes it away. create puts the alert in the key window, then
 * build stacks the parts downwards, a running height y telling each part where to start, so the
 * order title, message, caller's view, buttons matters. build ends by starting the show animation.
 * After that a button press drives the rest: clickButton tells the delegate and starts the removal
 * animation, whose end detaches the alert.
 */
#include "common/alerts/SVCustomAlertView.h"

#include <algorithm>

#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

// Shared by both animations: the show fades to this colour and the removal starts from it.
const ui::Color kCustomAlertVeil = ui::Color::black().withAlpha(0.4);

// Height of `text` in `font` within `width`, wrapped by character.
double customAlertTextHeight(const std::string& text, const ui::Font& font, double width) {
  // The wrap mode must match the one customAlertLabel sets, or the measured height would not fit
  // the lines as drawn.
  return ui::TextMetrics::sizeOfText(text, font, {width, 1000}, ui::LineBreakMode::CharWrap).height;
}

std::shared_ptr<ui::Label> customAlertLabel(const ui::Rect& frame, const std::string& text, double fontSize) {
  auto label = ui::Label::create(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(ui::Color::black());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::CharWrap);
  label->setText(text);
  return label;
}

}  // namespace

std::shared_ptr<SVCustomAlertView> SVCustomAlertView::create(
    const std::optional<std::string>& title, const std::optional<std::string>& message,
    const std::shared_ptr<ui::View>& customMessageView, const std::shared_ptr<SVCustomAlertViewDelegate>& delegate,
    const std::vector<std::string>& buttonTitles) {
  auto window = ui::Window::keyWindow();
  auto alert = ui::View::make<SVCustomAlertView>(window ? window->frame() : ui::Screen::mainScreen().bounds());
  alert->alertDelegate_ = delegate;
  if (window) window->addSubview(alert);
  // build runs on the finished object and not in a constructor, because it calls shared_from_this,
  // which needs an owning shared_ptr already in place.
  alert->build(title, message, customMessageView, buttonTitles);
  return alert;
}

void SVCustomAlertView::build(const std::optional<std::string>& title, const std::optional<std::string>& message,
                              const std::shared_ptr<ui::View>& customMessageView,
                              const std::vector<std::string>& buttonTitles) {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double w = screen.width - 50;
  alertView_ = ui::View::create({{0, 0}, {w, 140}});
  alertView_->setBackgroundColor(ui::Color::clear());
  addSubview(alertView_);
  backgroundView_ = ui::ImageView::create(ui::Image::named("SVCustomAlert_up.png")->stretchableImage(8, 8));
  alertView_->addSubview(backgroundView_);

  double y = 0;
  if (title) {
    // The text is measured 20 narrower than its label, so it wraps no later than when drawn. On a
    // screen 320 wide, w is 270, the label 250 and the measuring width 230.
    const double height = std::max(35.0, customAlertTextHeight(*title, ui::Font::systemFont(19), (w - 20) - 20));
    titleLabel_ = customAlertLabel({{10, 10}, {w - 20, height}}, *title, 19);
    backgroundView_->addSubview(titleLabel_);
    y = height;
    // With the title alone the background spans it (and its top margin).
    backgroundView_->setFrame({{0, 0}, {w, y + 10}});
  }
  if (message) {
    // A title is at least 35 high, so y is 0 here only when there is none.
    if (y == 0) y = 10;
    const double height = std::max(40.0, customAlertTextHeight(*message, ui::Font::systemFont(17), (w - 20) - 20));
    messageLabel_ = customAlertLabel({{10, y + 10}, {w - 20, height}}, *message, 17);
    backgroundView_->addSubview(messageLabel_);
    // With a title of 35 and a message of 40, the message starts at 45 and y becomes 85, its lower
    // edge. Without a title it starts at 20 and y becomes 60.
    y += height + 10;
    backgroundView_->setFrame({{0, 0}, {w, y}});
  }
  if (customMessageView) {
    double before = 0;
    double after = 0;
    if (!backgroundView_->subviews().empty()) {
      auto first = std::static_pointer_cast<ui::Label>(backgroundView_->subviews().front());
      const ui::Font small = ui::Font::systemFont(13);
      if (message) {
        const double width = first->frame().size.width - 20;
        before = customAlertTextHeight(*message, first->font(), width);
        after = customAlertTextHeight(*message, small, width);
      }
      first->setFont(small);
    }
    const ui::Size size = customMessageView->frame().size;
    // Only the size of the caller's view is kept; its origin is replaced.
    customMessageView->setFrame({{0, y - before + after + 20}, size});
    backgroundView_->addSubview(customMessageView);
    // Lets touches reach controls inside the caller's view, which sits in this image view.
    backgroundView_->setUserInteractionEnabled(true);
    // The 30 is the gap of 20 above the caller's view plus 10 below it. With no title or message,
    // a view 100 high starts at 20 and y becomes 130.
    y = y - before + after + size.height + 30;
    backgroundView_->setFrame({{0, 0}, {w, y}});
  }
  if (!buttonTitles.empty()) {
    const double n = static_cast<double>(buttonTitles.size());
    // Held weakly because the alert owns the buttons and they own their handlers; a strong pointer
    // would close a cycle and keep the alert alive.
    auto self = std::weak_ptr<SVCustomAlertView>(std::static_pointer_cast<SVCustomAlertView>(shared_from_this()));
    for (std::size_t i = 0; i < buttonTitles.size(); ++i) {
      // The buttons share the width evenly: with w at 270, two buttons are 135 wide and start at 0
      // and 135.
      auto button = ui::Button::create({{static_cast<double>(i) * w / n, y}, {w / n, 40}});
      button->setTitle(buttonTitles[i], ui::ControlStateNormal);
      button->setBackgroundColor(ui::Color::clear());
      // The tag carries the button's index, which clickButton hands to the delegate.
      button->setTag(static_cast<long>(i));
      button->titleLabel()->setFont(ui::Font::systemFont(16));
      button->setTitleColor(ui::Color::rgb255(0, 122, 255), ui::ControlStateNormal);
      // The last position is tested first, so a lone button takes the right-hand images. Of three
      // buttons, the middle one gets no image.
      if (i + 1 == buttonTitles.size()) {
        button->setBackgroundImage(ui::Image::named("SVCustomAlert_righttdown_normal.png")->stretchableImage(5, 5),
                                   ui::ControlStateNormal);
        button->setBackgroundImage(ui::Image::named("SVCustomAlert_righttdown_push.png")->stretchableImage(5, 5),
                                   ui::ControlStateHighlighted);
      } else if (i == 0) {
        button->setBackgroundImage(ui::Image::named("SVCustomAlert_leftdown_normal.png")->stretchableImage(5, 5),
                                   ui::ControlStateNormal);
        button->setBackgroundImage(ui::Image::named("SVCustomAlert-leftdown_push.png")->stretchableImage(5, 5),
                                   ui::ControlStateHighlighted);
      }
      button->addTarget(this, [self](ui::Control& sender) {
        if (auto alert = self.lock()) alert->clickButton(static_cast<ui::Button&>(sender));
      }, ui::ControlEventTouchUpInside);
      alertView_->addSubview(button);
      buttons_.push_back(button);
    }
    y += 40;
  }
  alertView_->setFrame({{0, 0}, {screen.width - 40, y}});
  // Centring has to follow setFrame, which puts the origin back at 0, and needs the final height,
  // known only once all parts are stacked.
  alertView_->setCenter({screen.width / 2, screen.height / 2});
  showAnimationWithView(alertView_, kShowSeconds);
}

void SVCustomAlertView::clickButton(ui::Button& button) {
  // Keeps the alert alive through the call, since the delegate may drop the last other reference
  // to it and its members are still used afterwards.
  auto guard = shared_from_this();
  if (auto owner = alertDelegate_.lock()) owner->svCustomAlertView(*this, static_cast<int>(button.tag()));
  removeAnimationwithView(alertView_, kRemoveSeconds);
}

void SVCustomAlertView::showAnimationWithView(const std::shared_ptr<ui::View>& view, double duration) {
  // Cleared outside the animation so that the fade has a transparent start.
  setBackgroundColor(ui::Color::clear());
  auto self = std::static_pointer_cast<SVCustomAlertView>(shared_from_this());
  ui::View::animateWithDuration(duration, [self] { self->setBackgroundColor(kCustomAlertVeil); });
  // Scales and key times pair up by position: 0.001 at 0.2, 1.1 at 0.5, 0.9 at 0.75 and 1 at the
  // end. They are only recorded; the identity transform below sets the resting scale of 1.
  lastKeyframes_ = {{0.001, 1.1, 0.9, 1}, {0.2, 0.5, 0.75, 1.0}, duration, false};
  if (view) view->setTransform(ui::AffineTransform::identity());
}

void SVCustomAlertView::removeAnimationwithView(const std::shared_ptr<ui::View>& view, double duration) {
  setBackgroundColor(kCustomAlertVeil);
  auto self = std::static_pointer_cast<SVCustomAlertView>(shared_from_this());
  lastKeyframes_ = {{1.1, 1, 0}, {0.2, 0.5, 0.75}, duration, true};
  // The end of the animation removes the alert.
  ui::View::animateWithDuration(
      duration,
      [self, view] {
        self->setBackgroundColor(ui::Color::clear());
        if (view) view->setHidden(true);
      },
      [weak = std::weak_ptr<SVCustomAlertView>(self)](bool) {
        // If the alert has already gone when the animation ends, there is nothing left to detach.
        if (auto alert = weak.lock()) alert->removeFromSuperview();
      });
}
