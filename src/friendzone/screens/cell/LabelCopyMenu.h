#pragma once

// LabelCopyMenu: the "复制" edit menu of a friend-zone cell's rich-text
// labels (a friend-zone post's text, a class-circle post's text and its
// forwarded text). A long press on a text run shows it at the place the
// cell gives; its one action puts the pressed text on the general pasteboard.
// The menu ends the highlight of the cell's labels when it copies or hides.
//
// Owned by its cell, which is the menu's first responder: the cell forwards
// its long presses, its action checks and the menu's hiding. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/coretext/SVFZLabel.h"

namespace ui {
class Responder;
class View;
}  // namespace ui

class LabelCopyMenu {
 public:
  static constexpr const char* kTitle = "复制";
  static constexpr const char* kAction = "cpy:";

  // The labels whose highlight the menu ends (held weakly).
  void setLabels(const std::vector<std::shared_ptr<SVFZLabel>>& labels);

  // A long press on `label`: when its first run holds text, the owner
  // becomes first responder and the menu shows at `target` in `in`, the
  // other labels' highlight ended; otherwise the label's highlight ends and
  // the answer is false.
  bool show(ui::Responder& owner, SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs,
            const std::vector<ui::Rect>& rects, const ui::Rect& target, const std::shared_ptr<ui::View>& in);
  static bool offers(const std::string& action) { return action == kAction; }
  // Copies the shown text (nothing when none), ends the highlights and the
  // owner's first-responder state.
  void copy(ui::Responder& owner);
  // The menu was hidden: the highlights end.
  void hidden();

 private:
  std::string text_;  // what the shown menu copies
  std::vector<std::weak_ptr<SVFZLabel>> labels_;
};
