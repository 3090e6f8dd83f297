/*
 * Turns a bar item into the view a bar places. The button is a snapshot of the item's title or
 * image, colours, width and enabled state, so a later change to the item shows only once a new
 * view is made; taps go back to the item itself.
 */
#include "platform/ui/controllers/BarButtonItemViews.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace ui {

std::shared_ptr<View> BarButtonItemViews::viewForItem(const std::shared_ptr<BarButtonItem>& item,
                                                      const Color& tintColor) {
  if (!item || item->isSpace()) return nullptr;
  if (item->customView()) return item->customView();
  auto button = Button::buttonWithType(ButtonType::Custom);
  const Font font = item->style() == BarButtonItemStyle::Done ? Font::boldSystemFont(17)
                                                              : Font::systemFont(17);
  button->titleLabel()->setFont(font);
  const Color tint = item->tintColor().isClear() ? tintColor : item->tintColor();
  button->setTitleColor(tint, ControlStateNormal);
  button->setTitleColor(Color::rgb255(199, 199, 204), ControlStateDisabled);
  // A positive item width wins; otherwise the content is measured, so a title 42 points wide gives
  // a 52 point button. A title also takes precedence over an image.
  double width = item->width();
  if (!item->title().empty()) {
    button->setTitle(item->title(), ControlStateNormal);
    if (width <= 0) width = TextMetrics::sizeOfText(item->title(), font).width + kPadding;
  } else if (item->image()) {
    button->setImage(item->image(), ControlStateNormal);
    if (width <= 0) width = item->image()->size().width + kPadding;
  }
  button->setFrame(RectMake(0, 0, width, kItemHeight));
  button->setEnabled(item->isEnabled());
  // Held weakly so that the button does not keep its item alive; a tap after the item is gone does
  // nothing.
  std::weak_ptr<BarButtonItem> weakItem = item;
  button->addTarget(item.get(), [weakItem](Control&) {
    if (auto shown = weakItem.lock()) shown->tap();
  }, ControlEventTouchUpInside);
  return button;
}

}  // namespace ui
