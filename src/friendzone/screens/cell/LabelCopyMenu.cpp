/*
 * Keeps the pressed text between two separate events, the long press that shows the menu and the
 * action that copies it. show stores the text and makes the owner first responder before the menu
 * appears; copy uses the text up and gives that state back.
 */
#include "friendzone/screens/cell/LabelCopyMenu.h"

#include "common/coretext/SVFZCoreTextParseBase.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/Responder.h"

void LabelCopyMenu::setLabels(const std::vector<std::shared_ptr<SVFZLabel>>& labels) {
  labels_.assign(labels.begin(), labels.end());
}

bool LabelCopyMenu::show(ui::Responder& owner, SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs,
                         const std::vector<ui::Rect>& rects, const ui::Rect& target,
                         const std::shared_ptr<ui::View>& in) {
  // Empty runs or rects, a null first run and user info of another type all end as a null text.
  auto text = !runs.empty() && !rects.empty() && runs.front()
                  ? std::dynamic_pointer_cast<SVFZLabelText>(runs.front()->userInfo())
                  : nullptr;
  if (!text) {
    label.cancelHeightLight();
    return false;
  }
  // One label's text at a time: the others lose their highlight.
  for (const auto& weak : labels_) {
    if (auto other = weak.lock(); other && other.get() != &label) other->cancelHeightLight();
  }
  text_ = text->text;
  owner.becomeFirstResponder();
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems({{kTitle, kAction}});
  menu.setTargetRect(target, in);
  menu.setMenuVisible(true, true);
  return true;
}

void LabelCopyMenu::copy(ui::Responder& owner) {
  if (!text_.empty()) ui::Pasteboard::generalPasteboard().setString(text_);
  text_.clear();
  hidden();
  if (owner.isFirstResponder()) owner.resignFirstResponder();
}

// Leaves text_ alone, so a copy that arrives after the menu has hidden still finds its text.
void LabelCopyMenu::hidden() {
  for (const auto& weak : labels_) {
    if (auto label = weak.lock()) label->cancelHeightLight();
  }
}
