#pragma once

// ModalStyle: the look the platform's modal views share (alerts, action
// sheets, the edit menu): their colours, and the labels, buttons and hairlines
// their boxes are built of. Stateless; main thread only (it makes views).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"

namespace ui {

class Button;
class Label;
class View;

class ModalStyle {
 public:
  static Color dimming() { return Color::rgb(0, 0, 0, 0.4); }
  static Color boxColor() { return Color::white(0.97); }
  static Color tint() { return Color::rgb255(0, 122, 255); }
  static Color destructive() { return Color::rgb255(255, 59, 48); }
  static Color hairline() { return Color::rgb255(219, 219, 223); }
  static Color secondaryText() { return Color::rgb255(143, 143, 143); }

  // A centred label of any number of lines, `width` wide and as high as its text.
  static std::shared_ptr<Label> wrappedLabel(const std::string& text, const Font& font, const Color& color,
                                             Point origin, double width);
  // A plain button filling `frame` with the title in `font` and `color`;
  // `onTap` runs on a touch up inside.
  static std::shared_ptr<Button> button(const std::string& title, const Rect& frame, const Font& font,
                                        const Color& color, std::function<void()> onTap);
  // A filled rectangle, a hairline when thin.
  static std::shared_ptr<View> line(const Rect& frame, const Color& color);
};

}  // namespace ui
