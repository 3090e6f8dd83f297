/*
 * Delays the end of a touch before firing the button's actions, and after each layout shrinks a
 * picture that is too big for the content area.
 */
#include "friendzone/screens/attach/SVFDButton.h"

#include <algorithm>

#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/views/ImageView.h"

void SVFDButton::touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {
  std::weak_ptr<SVFDButton> weak = std::static_pointer_cast<SVFDButton>(shared_from_this());
  // Held weakly, so a button freed during the delay fires nothing.
  rt::performAfterDelay(weak, "delayTouchEnd", rt::seconds(kDelay), [weak] {
    if (auto self = weak.lock()) self->delayTouchEnd();
  });
}

void SVFDButton::delayTouchEnd() {
  // The actions run while the button still looks pressed; a selected state they set is cleared
  // again below.
  sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  setHighlighted(false);
  setSelected(false);
}

void SVFDButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Rect content = contentRectForBounds(bounds());
  const ui::Rect shown = imageView()->frame();
  if (shown.width() <= content.width() && shown.height() <= content.height()) return;
  if (shown.width() <= 0 || shown.height() <= 0) return;
  // The smaller ratio makes both sides fit: 200 x 100 in a 50 x 50 area gives k = 0.25, so 50 x
  // 25, centred.
  const double k = std::min(content.width() / shown.width(), content.height() / shown.height());
  const ui::Size fitted{shown.width() * k, shown.height() * k};
  imageView()->setFrame({{content.midX() - fitted.width / 2, content.midY() - fitted.height / 2}, fitted});
}
