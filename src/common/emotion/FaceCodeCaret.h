#pragma once

// FaceCodeCaret: where a composer's face panel puts the next face code in its
// text view. It follows the caret through the text view's delegate calls;
// insert() puts the code at the place remembered (the view's caret when none
// was, clamped to the text) and leaves the place after the code, so codes
// picked one after another follow each other. Positions are UTF-16 units.
// Owned by the composer whose text view it follows; main thread only.

#include <cstddef>
#include <string>

#include "platform/runtime/text/Range.h"

namespace ui {
class TextView;
}

class FaceCodeCaret {
 public:
  std::size_t location() const { return location_; }

  // The composer's TextViewDelegate calls, passed on.
  void didBeginEditing(const ui::TextView& view);
  void willChangeText(rt::Range range);
  // Also keeps the end of the text in sight; the change insert() makes is not followed.
  void didChangeSelection(ui::TextView& view);

  void insert(ui::TextView& view, const std::string& code);

 private:
  std::size_t location_ = 0;
  bool inserting_ = false;
};
