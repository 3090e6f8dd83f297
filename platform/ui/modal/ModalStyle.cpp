/*
 * Builds views from plain values and returns them configured but not yet added anywhere, so the
 * caller decides which box they go into.
 */
#include "platform/ui/modal/ModalStyle.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace ui {

std::shared_ptr<Label> ModalStyle::wrappedLabel(const std::string& text, const Font& font, const Color& color,
                                                Point origin, double width) {
  auto label = Label::create(Rect{origin, Size{width, 0}});
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setText(text);
  // Measured after the font, line count and text are set, since the height depends on them. The
  // label keeps the full width asked for, even if its text is narrower, so centring works across
  // the box.
  const Size fit = label->sizeThatFits(Size{width, 0});
  label->setFrame(Rect{origin, Size{width, fit.height}});
  return label;
}

std::shared_ptr<Button> ModalStyle::button(const std::string& title, const Rect& frame, const Font& font,
                                           const Color& color, std::function<void()> onTap) {
  auto button = Button::create(frame);
  button->setTitle(title, ControlStateNormal);
  button->setTitleColor(color, ControlStateNormal);
  button->setTitleColor(color.withAlpha(0.3), ControlStateDisabled);
  button->titleLabel()->setFont(font);
  // The button is its own target by raw pointer, so this call adds no owning reference from the
  // button to itself.
  button->addTarget(button.get(), [onTap = std::move(onTap)](Control&) { onTap(); }, ControlEventTouchUpInside);
  return button;
}

std::shared_ptr<View> ModalStyle::line(const Rect& frame, const Color& color) {
  auto view = View::create(frame);
  view->setBackgroundColor(color);
  // Lets touches on the line reach what lies beneath it.
  view->setUserInteractionEnabled(false);
  return view;
}

}  // namespace ui
