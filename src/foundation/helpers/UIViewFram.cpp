/*
 * Reads and sets single edges, sizes and positions of a view through its frame. Nothing is stored
 * here: getters compute from the current frame, and setters go through changeFrame.
 */
#include "foundation/helpers/UIViewFram.h"

#include "platform/ui/views/View.h"

namespace {

// Edits a copy of the frame and hands it back in one setFrame call, so the parts that the change
// leaves alone keep their values.
template <typename Change>
void changeFrame(ui::View& view, Change change) {
  ui::Rect frame = view.frame();
  change(frame);
  view.setFrame(frame);
}

}  // namespace

double UIViewFram::left(const ui::View& view) { return view.frame().origin.x; }
void UIViewFram::setLeft(ui::View& view, double value) {
  changeFrame(view, [&](ui::Rect& f) { f.origin.x = value; });
}

double UIViewFram::top(const ui::View& view) { return view.frame().origin.y; }
void UIViewFram::setTop(ui::View& view, double value) {
  changeFrame(view, [&](ui::Rect& f) { f.origin.y = value; });
}

double UIViewFram::right(const ui::View& view) { return view.frame().origin.x + view.frame().size.width; }
// Moves the view and keeps its width: with width 40, a right edge of 100 gives x = 60. Set the
// width first, because widening to 60 afterwards would push the right edge to 120.
void UIViewFram::setRight(ui::View& view, double value) {
  changeFrame(view, [&](ui::Rect& f) { f.origin.x = value - f.size.width; });
}

double UIViewFram::bottom(const ui::View& view) { return view.frame().origin.y + view.frame().size.height; }
// Moves the view and keeps its height, so the height has to be final before this call.
void UIViewFram::setBottom(ui::View& view, double value) {
  changeFrame(view, [&](ui::Rect& f) { f.origin.y = value - f.size.height; });
}

double UIViewFram::width(const ui::View& view) { return view.frame().size.width; }
// The left edge stays in place, so the right edge moves with the new width.
void UIViewFram::setWidth(ui::View& view, double value) {
  changeFrame(view, [&](ui::Rect& f) { f.size.width = value; });
}

double UIViewFram::height(const ui::View& view) { return view.frame().size.height; }
void UIViewFram::setHeight(ui::View& view, double value) {
  changeFrame(view, [&](ui::Rect& f) { f.size.height = value; });
}

ui::Point UIViewFram::origin(const ui::View& view) { return view.frame().origin; }
void UIViewFram::setOrigin(ui::View& view, ui::Point value) {
  changeFrame(view, [&](ui::Rect& f) { f.origin = value; });
}

ui::Size UIViewFram::size(const ui::View& view) { return view.frame().size; }
// Grows or shrinks from the top left corner, since the origin is kept.
void UIViewFram::setSize(ui::View& view, ui::Size value) {
  changeFrame(view, [&](ui::Rect& f) { f.size = value; });
}
