/*
 * Two lookups that turn pen indices into drawing values, each writing its own field and leaving
 * the draw type alone.
 */
#include "drawing/board/PointInformation.h"

void PointInformation::setSvPointWidth(std::int32_t index) {
  switch (index) {
    case 1: poinWidth_ = 5.0F; break;
    case 2: poinWidth_ = 8.0F; break;
    case 3: poinWidth_ = 10.0F; break;
    // Index 0 lands here together with negative and too large ones, so an unknown index still
    // gives the thinnest width.
    default: poinWidth_ = 2.0F; break;
  }
}

void PointInformation::setSvColor(std::int32_t index) {
  switch (index) {
    case 0: pointColor_ = ui::Color::rgb(0, 0, 0, 1); break;
    case 1: pointColor_ = ui::Color::rgb(1, 0, 0, 1); break;
    case 2: pointColor_ = ui::Color::rgb(0, 0, 1, 1); break;
    case 3: pointColor_ = ui::Color::rgb(1, 1, 1, 1); break;
    case 4: pointColor_ = ui::Color::rgb(0, 1, 0, 1); break;
    case 5: pointColor_ = ui::Color::rgb(1, 0.5, 0, 1); break;
    case 6: pointColor_ = ui::Color::rgb(0.5, 0, 0.5, 1); break;
    case 7: pointColor_ = ui::Color::rgb(1, 1, 0, 1); break;
    default: pointColor_ = ui::Color::rgb(0, 0, 0, 0); break;
  }
}
