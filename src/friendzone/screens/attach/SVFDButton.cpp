#include "friendzone/screens/attach/SVFDButton.h"

#include "platform/runtime/dispatch/AfterDelay.h"

void SVFDButton::touchesEnded(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {
  std::weak_ptr<SVFDButton> weak = std::static_pointer_cast<SVFDButton>(shared_from_this());
  rt::performAfterDelay(weak, "delayTouchEnd", rt::seconds(kDelay), [weak] {
    if (auto self = weak.lock()) self->delayTouchEnd();
  });
}

void SVFDButton::delayTouchEnd() {
  sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  setHighlighted(false);
  setSelected(false);
}
