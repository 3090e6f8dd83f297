#pragma once

// SVTextAndImageView: a message text with emoticons, stickers, pictures,
// links and topics, laid out on the platform's text layout (ui::TextLayout,
// the deterministic metric model) and drawn by the renderer; it also measures
// the size such a text needs. The analysis mode (type) chooses the
// analysers of the runs (SVTextImageRun, SVTextUrlRun):
//
//   0  emoticons (25 points), then links           chat text
//   1  as 0, then topics ("#...#")                  bubbles, broadcast content
//   2  emoticons, then stickers and imageArray's pictures
//   3  emoticons only, small (20 points); taps are off
//   other: nothing; the view shows an empty text
//
// Each emoticon or image token becomes one placeholder "-" in analyzedText.
// A measurement analyses and builds attributeString; a draw does so again
// when isAlreadyAnalyzed is set, otherwise it draws the string of the last
// measurement (nothing when there was none). The draw keeps the rectangles
// of the tappable runs; a touch ending in one reports the run to the
// delegate (every run hit), unless the edit menu is up, which the tap only
// hides. Touches that begin go on to the next responder (the bubble below
// keeps its long press).
//
// Made with make<SVTextAndImageView>(frame) (frame defaults: system font 15,
// black, line spacing 5) or create() (system font 16); main thread only. The
// delegate is held weakly.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/richtext/SVTextBaseRun.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/views/DrawnText.h"
#include "platform/ui/views/View.h"

class SVTextAndImageView;

class SVTextAndImageViewDelegate {
 public:
  virtual ~SVTextAndImageViewDelegate() = default;
  virtual void svTextAndImageViewTouchBgeanRun(SVTextAndImageView&, const std::shared_ptr<SVTextBaseRun>&) {}
  virtual void svTextAndImageViewTouchEndRun(SVTextAndImageView&, const std::shared_ptr<SVTextBaseRun>&) {}
  virtual void changeheightwithView(SVTextAndImageView&) {}
  virtual void svTExtAndImageVIewOpenDetailWithRun(SVTextAndImageView&, const std::shared_ptr<SVTextBaseRun>&) {}
  virtual void reloadTableViewAtRow(int row, ui::Size size) { (void)row, (void)size; }
};

class SVTextAndImageView : public ui::View, public ui::DrawnText {
 public:
  static constexpr const char* kPlaceholder = "-";

  static std::shared_ptr<SVTextAndImageView> create();
  std::string className() const override { return "SVTextAndImageView"; }
  void initWithFrame(const ui::Rect& frame) override;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::string& analyzedText() const { return analyzedText_; }
  const ui::Font& font() const { return font_; }
  void setFont(const ui::Font& font) { font_ = font; }
  const ui::Color& textColor() const { return textColor_; }
  void setTextColor(const ui::Color& color) { textColor_ = color; }
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }
  int type() const { return type_; }
  void setType(int type);
  bool isAlreadyAnalyzed() const { return isAlreadyAnalyzed_; }
  void setIsAlreadyAnalyzed(bool analyzed) { isAlreadyAnalyzed_ = analyzed; }
  const std::vector<std::string>& imageArray() const { return imageArray_; }
  void setImageArray(const std::vector<std::string>& images) { imageArray_ = images; }
  std::shared_ptr<SVTextAndImageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVTextAndImageViewDelegate>& delegate) { delegate_ = delegate; }

  const SVTextBaseRun::RunArray& textRunArray() const { return textRunArray_; }
  const std::optional<ui::AttributedString>& attributeString() const { return attributeString_; }
  // The tappable runs of the last draw, by rectangle (in the view, top-left origin).
  const std::vector<std::pair<ui::Rect, std::shared_ptr<SVTextBaseRun>>>& textRunRectDictionary() const {
    return textRunRects_;
  }
  ui::Rect drawingRect() const { return drawingRect_; }

  // The analysis of the current type; replaces the run list.
  std::string analyzeText(const std::string& text);
  // {analysed text, size}, as sizeConstrainedToSize.
  std::pair<std::string, ui::Size> getSizeAndAnalyzedTextWith(ui::Size size);
  // (floor(width + 1), floor(height + 5)) of the text laid out within `size`;
  // fitRange receives the characters that fit.
  ui::Size sizeConstrainedToSize(ui::Size size, rt::Range* fitRange = nullptr);
  ui::Size getSizeWithSize(ui::Size size) { return sizeConstrainedToSize(size); }

  void drawContent(ui::GraphicsContext& context) const override;
  std::string shownText() const override { return text_; }
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  void buildAttributedString();

  std::string text_;
  std::string analyzedText_;
  ui::Font font_ = ui::Font::systemFont(15);
  ui::Color textColor_ = ui::Color::black();
  double lineSpacing_ = 5;
  int type_ = 0;
  bool isAlreadyAnalyzed_ = false;
  std::vector<std::string> imageArray_;
  std::weak_ptr<SVTextAndImageViewDelegate> delegate_;
  SVTextBaseRun::RunArray textRunArray_;
  std::optional<ui::AttributedString> attributeString_;
  // Drawing is const on the platform; what a draw learns is kept for taps.
  mutable std::vector<std::pair<ui::Rect, std::shared_ptr<SVTextBaseRun>>> textRunRects_;
  mutable ui::Rect drawingRect_;
};
