#pragma once

// The elapsed or total time of a player's bottom bar: white 12-point text on
// a clear ground, aligned as asked. Used by the video and drawing players.

#include <memory>

#include "platform/ui/views/Label.h"

inline std::shared_ptr<ui::Label> makePlayerTimeLabel(const ui::Rect& frame, ui::TextAlignment alignment) {
  auto label = ui::View::make<ui::Label>(frame);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(12));
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}
