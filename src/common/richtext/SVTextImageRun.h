#pragma once

// SVTextImageRun: an emoticon, a numbered sticker or a picture drawn in place
// of one placeholder character "-". Its analysers find their tokens in a
// text, replace each by "-" and append one run per token, whose range is
// that placeholder (UTF-16 units, in the text they return):
//
//   analyzeText(text, runs)          emoticon codes, tag 400 (25 points)
//   analyzeText(text, runs, type)    emoticon codes, tag 600 (20 points)
//   analyzeText(text, runs, images)  stickers "/0.gif" to "/89.gif" (300) and
//                                    the given picture URLs (200 when the
//                                    token begins with "http")
//
// Codes are found case-insensitively (the emoticon table's pattern) but drawn
// only for an exact code: "/ok" keeps its "-" visible. Picture URLs and the
// sticker tokens are matched literally; empty URLs are left out.
//
// Applied to an attributed string, the run's placeholder becomes an
// attachment whose box is the run's size (the picture's size, 20 or 25
// points square) with its bottom 2 points above the baseline, carrying the
// image it draws; then the base marks it.
//
// Shared; used on one thread. A picture is read from the Documents folder
// under the lower-case MD5 hex of its URL; a missing one gives the resource
// image "libs_default_pic.png".

#include <memory>
#include <string>
#include <vector>

#include "common/richtext/SVTextBaseRun.h"

namespace ui {
class Image;
}

class SVTextImageRun : public SVTextBaseRun {
 public:
  static constexpr const char* kDefaultPictureName = "libs_default_pic.png";
  static constexpr int kStickerCount = 90;
  static constexpr double kEmoticonSize = 25;
  static constexpr double kSmallEmoticonSize = 20;
  static constexpr double kDescent = -2;

  static std::shared_ptr<SVTextImageRun> create();
  std::string className() const override { return "SVTextImageRun"; }

  static std::string analyzeText(const std::string& text, RunArray& runArray);
  static std::string analyzeText(const std::string& text, RunArray& runArray, int withType);
  static std::string analyzeText(const std::string& text, RunArray& runArray,
                                 const std::vector<std::string>& withImagesArray);

  const std::vector<std::string>& faceImageArray() const;
  const std::vector<std::string>& faceCodeArray() const;

  static std::shared_ptr<ui::Image> getImageWithPath(const std::string& path);
  // What drawRunWithRect draws, or nullptr (an emoticon code that is not
  // exactly in the table).
  std::shared_ptr<ui::Image> imageToDraw() const;
  // The box the run takes: width and ascent (the descent is kDescent).
  ui::Size runSize() const;

  void replaceTextWithAttributedString(ui::AttributedString& string) override;
  // Clears the rectangle and draws the image into it; always true.
  bool drawRunWithRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

  SVTextImageRun();
};
