/*
 * Turns a text with embedded tokens into an attributed string, measures and draws it, and reports
 * taps on its runs. buildAttributedString is the common step: it analyses the text, then lets each
 * run edit the string. Measuring always goes through it, drawing only when the view is flagged. A
 * draw records where the tappable runs landed, and touchesEnded searches that record, so taps find
 * nothing before the first draw. Changes of font, colour, spacing or type take effect at the next
 * build.
 */
#include "common/richtext/SVTextAndImageView.h"

#include <cmath>
#include <limits>

#include "common/richtext/SVTextImageRun.h"
#include "common/richtext/SVTextUrlRun.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/text/TextLayout.h"

std::shared_ptr<SVTextAndImageView> SVTextAndImageView::create() {
  // Font and content mode are assigned after make, so they replace the values set during
  // construction.
  auto view = ui::View::make<SVTextAndImageView>();
  view->font_ = ui::Font::systemFont(16);
  view->setContentMode(ui::ContentMode::ScaleToFill);
  return view;
}

void SVTextAndImageView::initWithFrame(const ui::Rect& frame) {
  View::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  setContentMode(ui::ContentMode::ScaleAspectFit);
  setClipsToBounds(true);
  // An image run clears its rectangle before drawing; the clear must reach
  // only this view's own text, never the bubble beneath.
  setDrawsContentInOwnLayer(true);
}

// Requests a redraw but leaves attributeString_ alone: an unflagged view shows the new text only
// after it has been measured again.
void SVTextAndImageView::setText(const std::string& text) {
  text_ = text;
  setNeedsDisplay();
}

void SVTextAndImageView::setType(int type) {
  type_ = type;
  if (type == 3) setUserInteractionEnabled(false);
}

// Old runs and their rectangles go first, so that no tap can reach a run of an earlier text. In
// types 0 and 1 the image analysis runs first, and the link analysis works on its output, where
// placeholders already stand for the tokens.
std::string SVTextAndImageView::analyzeText(const std::string& text) {
  textRunArray_.clear();
  textRunRects_.clear();
  std::string result;
  switch (type_) {
    case 0:
      result = SVTextUrlRun::analyzeText1(SVTextImageRun::analyzeText(text, textRunArray_), textRunArray_);
      break;
    case 1:
      result = SVTextUrlRun::analyzeText0(SVTextImageRun::analyzeText(text, textRunArray_), textRunArray_);
      break;
    case 2:
      result = SVTextImageRun::analyzeText(SVTextImageRun::analyzeText(text, textRunArray_), textRunArray_,
                                           imageArray_);
      break;
    case 3:
      result = SVTextImageRun::analyzeText(text, textRunArray_, 3);
      break;
    default:
      break;
  }
  for (const auto& run : textRunArray_) run->setOriginFont(font_);
  analyzedText_ = result;
  return result;
}

void SVTextAndImageView::buildAttributedString() {
  ui::AttributedString string(analyzeText(text_));
  const rt::Range all{0, string.length()};
  // Font and colour cover the whole string before the runs edit it; applied afterwards, they would
  // overwrite what the runs set on their own parts.
  string.addFont(font_, all);
  string.addColor(textColor_, all);
  for (const auto& run : textRunArray_) run->replaceTextWithAttributedString(string);
  // The length is read again because the runs may have changed it, which would make the earlier
  // range wrong.
  string.addParagraphStyle(ui::ParagraphStyle().withLineSpacing(lineSpacing_), {0, string.length()});
  attributeString_ = std::move(string);
}

ui::Size SVTextAndImageView::sizeConstrainedToSize(ui::Size size, rt::Range* fitRange) {
  buildAttributedString();
  ui::TextLayoutOptions options;
  options.width = size.width;
  options.defaultFont = font_;
  ui::TextLayout layout(*attributeString_, options);
  double height = 0;
  std::size_t fits = 0;
  for (const auto& line : layout.lines()) {
    if (line.top + line.height > size.height) break;
    height = line.top + line.height;
    fits = line.range.location + line.range.length;
  }
  if (fitRange) *fitRange = {0, fits};
  return {std::floor(layout.usedWidth() + 1), std::floor(height + 5)};
}

std::pair<std::string, ui::Size> SVTextAndImageView::getSizeAndAnalyzedTextWith(ui::Size size) {
  // Measured in its own statement because it rewrites analyzedText_; read any earlier, the size
  // would be paired with the previous text.
  const ui::Size measured = sizeConstrainedToSize(size);
  return {analyzedText_, measured};
}

void SVTextAndImageView::drawContent(ui::GraphicsContext& context) const {
  // A flagged view analyses anew at every draw (the platform draws through a const view).
  auto* self = const_cast<SVTextAndImageView*>(this);
  if (isAlreadyAnalyzed_) {
    if (text_.empty()) return;
    self->buildAttributedString();
  }
  textRunRects_.clear();
  if (!attributeString_) return;
  drawingRect_ = bounds();
  ui::TextLayoutOptions options;
  options.width = drawingRect_.size.width;
  options.defaultFont = font_;
  // Laid out to the view's present width, not the measured one, so a view of another width breaks
  // its lines differently.
  ui::TextLayout layout(*attributeString_, options);
  context.drawLayout(layout, drawingRect_.origin);
  for (const auto& [rect, textRun] : layout.runsWithAttribute(SVTextBaseRun::kRunAttribute)) {
    auto found = textRun->attributes.objects.find(SVTextBaseRun::kRunAttribute);
    if (found == textRun->attributes.objects.end()) continue;
    auto run = std::dynamic_pointer_cast<SVTextBaseRun>(found->second);
    if (!run) continue;
    // Layout rectangles are relative to the text's origin; adding the drawing origin gives view
    // coordinates, which touchesEnded compares with.
    const ui::Rect box{rect.origin.x + drawingRect_.origin.x, rect.origin.y + drawingRect_.origin.y,
                       rect.size.width, rect.size.height};
    run->drawRunWithRect(context, box);
    if (!run->isResponseTouch()) continue;
    bool replaced = false;
    // Works like a map keyed by rectangle: for equal boxes the last run wins, so a tap there
    // reports one run, not two.
    for (auto& entry : textRunRects_)
      if (entry.first == box) {
        entry.second = run;
        replaced = true;
      }
    if (!replaced) textRunRects_.emplace_back(box, run);
  }
}

void SVTextAndImageView::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void SVTextAndImageView::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>&) {
  auto& menu = ui::MenuController::sharedMenuController();
  if (menu.isMenuVisible()) {
    menu.setMenuVisible(false, false);
    return;
  }
  if (touches.empty()) return;
  auto keep = std::static_pointer_cast<ui::View>(shared_from_this());
  const ui::Point p = touches.front()->locationInView(keep);
  // Iterates over a copy, because a delegate may set a new text or measure the view, which clears
  // textRunRects_ during the loop. The delegate is locked anew for each hit, as it may vanish
  // between calls.
  const auto hits = textRunRects_;
  for (const auto& [rect, run] : hits)
    if (rect.containsPoint(p))
      if (auto d = delegate()) d->svTextAndImageViewTouchEndRun(*this, run);
}
