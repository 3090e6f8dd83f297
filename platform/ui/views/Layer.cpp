/*
 * Limits values as they are stored, so the getters can be used without checking for negative
 * lengths.
 */
#include "platform/ui/views/Layer.h"

#include <algorithm>

namespace ui {

// With 0.0 as the first argument, std::max also turns NaN into 0.
void Layer::setCornerRadius(double radius) { cornerRadius_ = std::max(0.0, radius); }

void Layer::setBorderWidth(double width) { borderWidth_ = std::max(0.0, width); }

void Layer::setShadowOpacity(double opacity) { shadowOpacity_ = std::clamp(opacity, 0.0, 1.0); }

void Layer::setShadowRadius(double radius) { shadowRadius_ = std::max(0.0, radius); }

}  // namespace ui
