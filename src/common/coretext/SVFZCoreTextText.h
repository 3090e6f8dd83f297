#pragma once

// SVFZCoreTextText: a piece of text of a rich text. It breaks into lines from
// its start point: each line takes what the text engine's word wrap puts on
// the width left on the current line (a word too long breaks between
// characters; a line that cannot hold one more character moves down a line
// height: ascender - descender + lineSpacing). A draw on the last line that
// fits (no room below for another line) cuts the text with "...".
// Line fits are kept process-wide by text, font and width, so a text laid
// out again (a table re-measuring its rows, a redraw) is not shaped again.
//
// Style (the constructor's argument) sets the colour, underline and touch:
//   0, 2   RGB(101,118,156), touch off
//   1      system blue, touch on
//   4      system blue, underlined, touch on (links)
//   other  no colour (black), touch off

#include <memory>
#include <optional>
#include <string>

#include "common/coretext/SVFZCoreTextBase.h"

class SVFZCoreTextText : public SVFZCoreTextBase {
 public:
  static constexpr const char* kEllipsis = "...";
  // Width kept free for the "..." of a cut line.
  static constexpr double kEllipsisRoom = 15;

  explicit SVFZCoreTextText(int style = 0);
  static std::shared_ptr<SVFZCoreTextText> create(int style = 0, std::string text = {});
  std::string className() const override { return "SVFZCoreTextText"; }

  const SVFZCoreTextPos& draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                              const ui::Rect& bounds) override;
  const SVFZCoreTextPos& sizeOfRect(const ui::Rect& rect) override;
  std::shared_ptr<SVFZCoreTextBase> copy() const override;

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  void appendText(std::string_view more) { text_.append(more); }
  const std::optional<ui::Color>& fontColor() const { return fontColor_; }
  void setFontColor(std::optional<ui::Color> color) { fontColor_ = std::move(color); }
  int underline() const { return underline_; }
  void setUnderline(int underline) { underline_ = underline; }

 private:
  const SVFZCoreTextPos& layout(const ui::Rect& rect, ui::GraphicsContext* context, const ui::Rect& bounds);
  void drawLine(ui::GraphicsContext& context, std::string_view line, double x, double baseline,
                double height, const ui::Color& color) const;

  std::string text_;
  std::optional<ui::Color> fontColor_;
  int underline_ = 0;
};
