/*
 * Builds the text-only bar button that the picker's screens share, by wrapping a custom button of
 * fixed 44 by 30 points in a bar item.
 */
#include "friendzone/screens/album/AssetPickerBarButton.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<ui::BarButtonItem> assetPickerBarButton(const std::string& title, std::function<void()> action) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({0, 0, 44, 30});
  button->setTitle(title, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::rgb255(173, 186, 212), ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  // The handler owns the action, so whatever the caller captured stays alive with it. An empty
  // action is allowed, and a tap then does nothing.
  button->addTarget(button.get(), [action = std::move(action)](ui::Control&) {
    if (action) action();
  }, ui::ControlEventTouchUpInside);
  return ui::BarButtonItem::create(button);
}
