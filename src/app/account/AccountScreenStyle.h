#pragma once

// What the account screens share: where their content starts below the
// navigation bar, how long their panels slide, and their link colour.

#include "platform/ui/style/Color.h"

namespace account_style {

// Below the status and navigation bars.
inline constexpr double kTop = 64;
// Panels slide with the keyboard's own duration.
inline constexpr double kSlideSeconds = 0.25;
inline const ui::Color kBlue = ui::Color::rgb255(51, 129, 227);

}  // namespace account_style
