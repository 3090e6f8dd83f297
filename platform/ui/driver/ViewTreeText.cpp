/*
 * Turns live views into text and finds the object that takes typed input. The tree dump walks
 * depth first from a root, writes a parent before its children in subview order, and takes the
 * quoted text of a line from the same function that callers can use on a single view. Nothing is
 * cached, so a result describes the views at the moment of the call.
 */
#include "platform/ui/driver/ViewTreeText.h"

#include <fmt/format.h>

#include "platform/ui/input/TextField.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/DrawnText.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/View.h"

namespace ui {

// The first matching class wins, so a view that fits two of these classes gives the text of the
// earlier one.
std::string visibleTextOf(const View& view) {
  if (const auto* label = dynamic_cast<const Label*>(&view)) return label->text();
  if (const auto* button = dynamic_cast<const Button*>(&view)) return button->currentTitle();
  if (const auto* field = dynamic_cast<const TextField*>(&view)) return field->text();
  if (const auto* text = dynamic_cast<const TextView*>(&view)) return text->text();
  if (const auto* drawn = dynamic_cast<const DrawnText*>(&view)) return drawn->shownText();
  return {};
}

namespace {

void appendTreeLines(const std::shared_ptr<View>& view, const std::shared_ptr<View>& root, int depth,
                     std::string& out) {
  // Returning before the recursion drops the whole subtree, even children that are not hidden
  // themselves.
  if (view->isHidden() || view->alpha() <= 0) return;
  // Child bounds are converted to the root's space, so nested frames compare directly; the root
  // keeps its own frame.
  const Rect frame = view == root ? view->frame() : view->convertRectToView(view->bounds(), root);
  out += fmt::format("{:{}}{} {{{:g},{:g},{:g},{:g}}}", "", depth * 2, view->className(), frame.origin.x,
                     frame.origin.y, frame.size.width, frame.size.height);
  if (view->tag() != 0) out += fmt::format(" tag={}", view->tag());
  if (const auto text = visibleTextOf(*view); !text.empty()) out += fmt::format(" \"{}\"", text);
  out += '\n';
  for (const auto& child : view->subviews()) appendTreeLines(child, root, depth + 1, out);
}

}  // namespace

KeyboardInput* focusedKeyboardInput() {
  // Text fields, text views and web views that render pages.
  return dynamic_cast<KeyboardInput*>(Responder::currentFirstResponder().get());
}

std::string viewTreeText(const std::shared_ptr<View>& root) {
  std::string out;
  if (root) appendTreeLines(root, root, 0, out);
  return out;
}

}  // namespace ui
