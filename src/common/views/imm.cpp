/*
 * Swaps the given x for kX: a frame at (10, 20) lands at (295, 20).
 */
#include "common/views/imm.h"

void imm::setFrame(const ui::Rect& frame) {
  ui::ImageView::setFrame({{kX, frame.origin.y}, frame.size});
}
