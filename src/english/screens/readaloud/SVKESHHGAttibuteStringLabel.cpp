/*
 * Styles and draws one sentence of a read-aloud paragraph. The setters store a value and ask for a
 * redraw; drawContent then has styledText build colours and fonts from scratch, by status, and
 * lays out the result. Nothing styled is kept between draws, so the order in which the setters are
 * called does not matter.
 */
#include "english/screens/readaloud/SVKESHHGAttibuteStringLabel.h"

#include <cmath>

#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextLayout.h"

namespace {

ui::Font sentenceFont(double size) { return ui::Font::fontWithName(SVKESHHGAttibuteStringLabel::kFontName, size); }

}  // namespace

void SVKESHHGAttibuteStringLabel::setStatus(int status) {
  status_ = status;
  setNeedsDisplay();
}

void SVKESHHGAttibuteStringLabel::setArray(rt::Json array) {
  // Anything but a JSON array becomes an empty one, so characterAttribute can loop over it without
  // a check.
  array_ = array.is_array() ? std::move(array) : rt::Json::array();
  setNeedsDisplay();
}

void SVKESHHGAttibuteStringLabel::setTotalScore(std::string score) {
  totalScore_ = std::move(score);
  setNeedsDisplay();
}

void SVKESHHGAttibuteStringLabel::setStrLength(std::size_t length) {
  strLength_ = length;
  setNeedsDisplay();
}

ui::Color SVKESHHGAttibuteStringLabel::colorOfScore(double s) {
  // NaN, the mark for a missing score, must be caught first: it fails each comparison below and
  // would fall through to green. 8.5 is still orange, 8.6 is green.
  if (std::isnan(s) || s < 0 || s > 10) return ui::Color::rgb255(255, 0, 0);
  if (s <= 6) return ui::Color::rgb255(255, 0, 0);
  if (s <= 8.5) return ui::Color::rgb255(255, 150, 0);
  return ui::Color::rgb255(0, 153, 47);
}

void SVKESHHGAttibuteStringLabel::initializer(ui::AttributedString& text) const {
  text.addColor(ui::Color::rgb255(153, 153, 153), {0, text.length()});
  text.addFont(sentenceFont(kFontSize), {0, text.length()});
}

void SVKESHHGAttibuteStringLabel::modifyWhileReading(ui::AttributedString& text) const {
  text.addColor(ui::Color::rgb255(28, 128, 255), {0, text.length()});
  text.addFont(sentenceFont(kFontSize), {0, text.length()});
}

void SVKESHHGAttibuteStringLabel::characterAttribute(ui::AttributedString& text) const {
  // Claimed characters become "*" in the working copy, so a repeated word
  // finds its next occurrence.
  std::u16string working = text.utf16();
  for (const auto& entry : array_) {
    if (!entry.is_object()) continue;
    auto word = entry.find("word");
    if (word == entry.end() || !word->is_string()) continue;
    const std::u16string w = rt::toUtf16(word->get<std::string>());
    if (w.empty()) continue;
    const auto at = working.find(w);
    if (at == std::u16string::npos) continue;
    // The stars take as many UTF-16 units as the word, so positions in the working copy stay good
    // for the text. In "the cat the" the second "the" is found at 8.
    working.replace(at, w.size(), std::u16string(w.size(), u'*'));
    auto score = entry.find("score");
    const double s = score != entry.end() && score->is_number() ? score->get<double>() : NAN;
    text.addColor(colorOfScore(s), {at, w.size()});
  }
  // Comes before the total score's small font, which has to override it.
  text.addFont(sentenceFont(kFontSize), {0, text.length()});
  if (totalScore_.empty() || strLength_ > working.size()) return;
  const std::u16string score = rt::toUtf16(totalScore_);
  const auto at = working.find(score, strLength_);
  if (at == std::u16string::npos) return;
  text.addColor(ui::Color::rgb255(102, 102, 102), {at, score.size()});
  text.addFont(sentenceFont(kScoreFontSize), {at, score.size()});
}

ui::AttributedString SVKESHHGAttibuteStringLabel::styledText() const {
  ui::AttributedString styled(text());
  switch (status_) {
    case 0: initializer(styled); break;
    case 1: modifyWhileReading(styled); break;
    case 2: characterAttribute(styled); break;
    default: break;
  }
  return styled;
}

void SVKESHHGAttibuteStringLabel::drawContent(ui::GraphicsContext& context) const {
  if (text().empty()) return;
  const ui::Rect b = bounds();
  const double height = b.size.height - kInset;
  ui::TextLayoutOptions options;
  options.width = b.size.width - kInset;
  const auto styled = styledText();
  // This first layout has no line limit and serves to count the lines that fit; the second is cut
  // to that number. At a height of 60, 50 is left, and lines of 23 points give two, as the third
  // would end at 69.
  ui::TextLayout layout(styled, options);
  // Only whole lines that fit are drawn.
  int fitting = 0;
  for (const auto& line : layout.lines()) {
    if (line.top + line.height > height) break;
    ++fitting;
  }
  if (fitting == 0) return;
  options.maxLines = fitting;
  ui::TextLayout kept(styled, options);
  context.drawLayout(kept, ui::Point{b.minX() + kInset, b.minY() + kInset});
}
