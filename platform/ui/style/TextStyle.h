#pragma once

// Text layout enumerations shared by labels, buttons, text fields, attributed
// text and drawing. The raw values are the platform's.

namespace ui {

enum class LineBreakMode {
  WordWrap = 0,
  CharWrap = 1,
  Clip = 2,
  TruncateHead = 3,
  TruncateTail = 4,
  TruncateMiddle = 5,
};

enum class TextAlignment {
  Left = 0,
  Center = 1,
  Right = 2,
  Justified = 3,
  Natural = 4,  // laid out as Left
};

enum class UnderlineStyle {
  None = 0,
  Single = 1,
  Thick = 2,
  Double = 9,
};

inline bool isTruncating(LineBreakMode mode) {
  return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
         mode == LineBreakMode::TruncateMiddle;
}

}  // namespace ui
