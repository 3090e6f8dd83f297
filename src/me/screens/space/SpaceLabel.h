#pragma once

// A clear label of the space pages' rows in the system font of `size`.

#include <memory>

#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Label.h"

inline std::shared_ptr<ui::Label> spaceLabel(const ui::Rect& frame, double size, const ui::Color& colour) {
  auto made = ui::Label::create(frame);
  made->setFont(ui::Font::systemFont(size));
  made->setTextColor(colour);
  made->setBackgroundColor(ui::Color::clear());
  return made;
}
