/*
 * Measures and draws one text, held either plain or attributed. text_ carries the characters in
 * both cases, so the checks for empty text and the shrinking of the font work from it alone.
 * Drawing takes the font from effectiveFont, the box from textRectForBounds and the colour from
 * drawingTextColor, then hands over to TextLayout for attributed text or to drawText for plain
 * text. The font and box are worked out afresh for each drawing, so nothing has to be recomputed
 * when the bounds change.
 */
#include "platform/ui/views/Label.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextMetrics.h"

namespace ui {

void Label::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text) {
  attributedText_.reset();
  if (text_ == text) return;
  text_ = text;
  setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text) {
  attributedText_ = text;
  // Keeps the plain characters in step, since drawContent draws nothing when text_ is empty.
  text_ = text.string();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(0, lines);
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  setNeedsDisplay();
}

void Label::setShadowColor(const Color& color) {
  shadowColor_ = color;
  setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(const Color& color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) { minimumFontSize_ = std::max(0.0, size); }

void Label::setMinimumScaleFactor(double factor) { minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0); }

// Highlighting wins over disabling, but only if a highlighted colour is set. Disabling halves the
// alpha the colour already has: 0.8 becomes 0.4.
Color Label::drawingTextColor() const {
  if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
  if (!enabled_) return textColor_.withAlpha(textColor_.a() * 0.5);
  return textColor_;
}

Font Label::effectiveFont() const {
  double width = bounds().size.width;
  if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || width <= 0 || text_.empty())
    return font_;
  double textWidth = TextMetrics::widthOfText(text_, font_);
  if (textWidth <= width) return font_;
  // A scale factor above 0 takes precedence over minimumFontSize_: factor 0.5 on 17 points gives
  // 8.5. The next line keeps the limit at 1 point or more, even when neither is set.
  double minimum = minimumScaleFactor_ > 0 ? font_.pointSize() * minimumScaleFactor_ : minimumFontSize_;
  minimum = std::max(1.0, minimum);
  // Widths grow linearly with the size in the metric model: scale to fit,
  // rounded down to a tenth of a point.
  double fitted = std::floor(font_.pointSize() * width / textWidth * 10) / 10;
  // A 17 point text 130 wide in a width of 100 gives 13.07, rounded down to 13.0; rounding up
  // could make it too wide again. If the minimum is larger, it is used and the text stays wider
  // than the bounds.
  return font_.withSize(std::max(minimum, fitted));
}

// Attributed text is measured by the same TextLayout class that draws it. For plain text, one line
// ignores the width and returns the full unwrapped size; otherwise the size is the widest laid
// line, rounded up, by the line count times the line height.
Size Label::textSize(double width, int lines, const Font& font) const {
  if (attributedText_) {
    TextLayoutOptions options;
    options.width = width;
    options.maxLines = lines;
    options.defaultFont = font;
    options.defaultColor = textColor_;
    return TextLayout(*attributedText_, options).size();
  }
  if (text_.empty()) return {};
  if (lines == 1) return TextMetrics::sizeOfText(text_, font);
  auto laid = TextMetrics::layoutLines(text_, font, width, lineBreakMode_, lines);
  double widest = 0;
  for (const auto& line : laid) widest = std::max(widest, line.width);
  return {std::ceil(widest), static_cast<double>(laid.size()) * TextMetrics::lineHeight(font)};
}

// Uses font_, not the shrunken font, so the answer does not depend on the current bounds. Width 0
// leaves a single attributed line unbounded too.
Size Label::sizeThatFits(Size size) const {
  return textSize(numberOfLines_ == 1 ? 0 : size.width, numberOfLines_, font_);
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
  Size s = textSize(bounds.size.width, lines, effectiveFont());
  return Rect{bounds.origin, {std::min(s.width, bounds.size.width), std::min(s.height, bounds.size.height)}};
}

void Label::drawContent(GraphicsContext& context) const {
  if (text_.empty()) return;
  Rect b = bounds();
  Font font = effectiveFont();
  Rect box = textRectForBounds(b, numberOfLines_);
  // Centres vertically: a box 20 high in bounds 50 high starts 15 down. The area keeps the full
  // width of the bounds, not the box's, because alignment needs the spare room.
  Rect area = RectMake(b.minX(), b.minY() + (b.size.height - box.size.height) / 2, b.size.width,
                       box.size.height);
  Color color = drawingTextColor();
  if (attributedText_) {
    TextLayoutOptions options;
    options.width = b.size.width;
    options.maxLines = numberOfLines_;
    options.defaultFont = font;
    options.defaultColor = color;
    TextLayout layout(*attributedText_, options);
    // Attributed text returns here, so the shadow and the label's alignment and line break mode
    // apply to plain text only.
    context.drawLayout(layout, area.origin);
    return;
  }
  // The shadow goes first so that the text covers it.
  if (!shadowColor_.isClear()) {
    context.drawText(text_, area.offsetBy(shadowOffset_.width, shadowOffset_.height), font,
                     shadowColor_, alignment_, lineBreakMode_, numberOfLines_);
  }
  context.drawText(text_, area, font, color, alignment_, lineBreakMode_, numberOfLines_);
}

std::string Label::descriptionDetails() const {
  std::ostringstream os;
  os << " text='" << text_ << "'";
  return os.str();
}

}  // namespace ui
