#pragma once

// Label: read-only text in a view. Plain text has one font, colour, alignment,
// line count and line break mode; attributed text brings its own (plain
// properties then serve as defaults). Sizes come from the text metric model
// (TextMetrics / TextLayout), so sizeToFit and textRectForBounds give the
// same figures as the metrics, and the text is drawn vertically centred in the
// bounds as on the platform.
//
// Defaults: system font of 17 points, black text, left aligned, one line,
// truncating the tail, no shadow, not interactive.
//
// Created with View::make<Label>(frame); owned by its superview; main thread
// only.

#include <optional>
#include <string>

#include "platform/ui/style/Font.h"
#include "platform/ui/style/TextStyle.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/views/View.h"

namespace ui {

class Label : public View {
 public:
  static constexpr double kDefaultFontSize = 17;

  static std::shared_ptr<Label> create(const Rect& frame = {}) { return make<Label>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  // 0: as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);

  // A shadow is drawn when its colour is set (not clear).
  const Color& shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);

  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // Used while highlighted; when unset the text colour stays.
  const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(const Color& color);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // A single line too wide for the bounds shrinks its font, down to
  // minimumFontSize (or minimumScaleFactor of the font), to fit.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  // The font the text is drawn with in the current bounds.
  Font effectiveFont() const;

  // Setting attributed text sets text() to its characters; setting plain
  // text drops the attributed text.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(const AttributedString& text);

  // The colour the text is drawn in now (highlighted, disabled or plain).
  Color drawingTextColor() const;
  // The box the text takes within `bounds` for `lines` lines (0: any): at the
  // bounds' origin, its measured size clipped to the bounds. Drawing centres
  // this box vertically and aligns each line within the bounds' width.
  Rect textRectForBounds(const Rect& bounds, int lines) const;
  // One line: the text's width and line height, whatever `size` says. More
  // lines: wrapped within size.width (<= 0: unbounded), at most numberOfLines.
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 protected:
  std::string descriptionDetails() const override;

 private:
  Size textSize(double width, int lines, const Font& font) const;

  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(kDefaultFontSize);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  Color shadowColor_ = Color::clear();
  Size shadowOffset_{0, -1};
  bool highlighted_ = false;
  std::optional<Color> highlightedTextColor_;
  bool enabled_ = true;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumFontSize_ = 0;
  double minimumScaleFactor_ = 0;
};

}  // namespace ui
