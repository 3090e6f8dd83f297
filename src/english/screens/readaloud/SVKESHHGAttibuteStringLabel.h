#pragma once

// SVKESHHGAttibuteStringLabel: one sentence of a read-aloud paragraph, drawn
// by its own rules rather than the label's font and colour: status 0 grey
// (not yet read), 1 blue (being read), 2 scored: each word of `array`
// ({"word", "score"} entries, in order) coloured by its score where it first
// occurs in what no earlier word claimed, and the sentence score
// (`totalScore`, looked for after the first `strLength` characters) small
// and grey; any other status draws the text plain. The text is laid out from
// 10 points in from the left and the top, lines whole, and what does not fit
// is not drawn.
//
// Made with ui::View::make<SVKESHHGAttibuteStringLabel>(frame); main thread only.

#include <cstddef>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/views/Label.h"

class SVKESHHGAttibuteStringLabel : public ui::Label {
 public:
  static constexpr double kInset = 10;
  static constexpr double kFontSize = 20;
  static constexpr double kScoreFontSize = 14;
  static constexpr const char* kFontName = "TimesNewRoman";

  std::string className() const override { return "SVKESHHGAttibuteStringLabel"; }

  int status() const { return status_; }
  void setStatus(int status);
  const rt::Json& array() const { return array_; }
  void setArray(rt::Json array);
  const std::string& totalScore() const { return totalScore_; }
  void setTotalScore(std::string score);
  // In UTF-16 units of the text.
  std::size_t strLength() const { return strLength_; }
  void setStrLength(std::size_t length);

  // The text as it is drawn now.
  ui::AttributedString styledText() const;
  // The styling steps, by status.
  void initializer(ui::AttributedString& text) const;
  void modifyWhileReading(ui::AttributedString& text) const;
  void characterAttribute(ui::AttributedString& text) const;

  // The colour of a word's score (0 to 10).
  static ui::Color colorOfScore(double score);

  void drawContent(ui::GraphicsContext& context) const override;

 private:
  int status_ = 0;
  rt::Json array_ = rt::Json::array();
  std::string totalScore_;
  std::size_t strLength_ = 0;
};
