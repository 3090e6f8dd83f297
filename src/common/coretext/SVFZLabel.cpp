/*
 * Lays rich text out as a chain of runs, each starting where the one before it ended, first to
 * measure and later to draw. Parsing and measuring give a parm of runs and height; setText takes
 * one set beforehand or makes its own, resizes the view and asks for a redraw. Drawing walks the
 * same run objects again and rebuilds the touch targets from the rectangles they report. Measuring
 * and drawing both write start point and line spacing into the runs, so one run array must not be
 * used by two threads at once.
 */
#include "common/coretext/SVFZLabel.h"

#include <cmath>

#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZLabelPase.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

// Sets what the label gives every run before it is laid out.
void prepareRun(SVFZCoreTextBase& run, const SVFZCoreTextDrawBaseParm& base, ui::Point start) {
  run.setStartPoint(start);
  // A font chosen by the parser wins; the base font only fills in for a run that has none.
  if (!run.hasFont()) run.setFont(base.baseFont);
  run.setLineSpacing(base.lineSpacing);
}

int groupIdOf(const SVFZTouchRect& target) {
  return target.userdata.empty() ? 0 : target.userdata.front()->touchGroupId();
}

}  // namespace

void SVFZLabel::initWithFrame(const ui::Rect& frame) {
  SVFZTouchEventView::initWithFrame(frame);
  setOpaque(true);
  setBackgroundColor(ui::Color::clear());
  setUserInteractionEnabled(true);
}

// A null parse class is stored as it is; getParseClass picks the default each time it is asked.
std::shared_ptr<SVFZLabel> SVFZLabel::create(const ui::Rect& frame, int style,
                                             std::shared_ptr<SVFZCoreTextParseBase> parseClass) {
  auto label = ui::View::make<SVFZLabel>(frame);
  label->style_ = style;
  label->parseClass_ = std::move(parseClass);
  return label;
}

// Both branches are lvalues of the same type, so the reference leads to the member or to the
// shared static, not to a temporary. After setParseClass a reference to the member shows the new
// parser.
const std::shared_ptr<SVFZCoreTextParseBase>& SVFZLabel::getParseClass() const {
  return parseClass_ ? parseClass_ : SVFZLabelPase::shared();
}

// The y axis points up here: the pen starts one ascender below the top inset and sinks as runs
// wrap. The descender counts as negative, so subtracting it adds the part below the last baseline.
// With rect height 10000, no insets, ascender 13 and descender -3, the pen starts at 9987; if the
// runs leave it at 9951, the height is 10000 - 9951 + 3 = 52. No runs at all still give the height
// of one line.
double SVFZLabel::heightOfRect(const ui::Rect& rect, int style, const SVFZCoreTextParseBase& parseClass,
                               const SVFZCoreTextBase::RunArray& runs) {
  const SVFZCoreTextDrawBaseParm base = parseClass.baseParmForStyle(style);
  const ui::EdgeInsets inset = base.edgeInset;
  const double a = ui::TextMetrics::ascender(base.baseFont);
  const double d = ui::TextMetrics::descender(base.baseFont);
  ui::Point pen{inset.left, rect.origin.y + rect.size.height - inset.top - a};
  const ui::Rect content{inset.left, rect.origin.y, rect.size.width - inset.left - inset.right, rect.size.height};
  for (const auto& run : runs) {
    prepareRun(*run, base, pen);
    const auto& pos = run->sizeOfRect(content);
    pen = {pos.drawLineX, pos.drawLineY};
  }
  return std::ceil(rect.origin.y + rect.size.height - pen.y - d + inset.bottom);
}

// A text the parser does not take (nullopt) becomes an empty run array, so callers get a parm with
// a one-line height and not null.
std::shared_ptr<SVFZLabelParm> SVFZLabel::parmForLabel(const std::shared_ptr<rt::Object>& text, const ui::Rect& rect,
                                                       int style,
                                                       const std::shared_ptr<SVFZCoreTextParseBase>& parseClass) {
  const auto& parser = parseClass ? *parseClass : *SVFZLabelPase::shared();
  auto parm = std::make_shared<SVFZLabelParm>();
  parm->coretextArray = parser.parseOfText(text, rect, style).value_or(SVFZCoreTextBase::RunArray{});
  parm->height = heightOfRect(rect, style, parser, parm->coretextArray);
  return parm;
}

std::shared_ptr<SVFZLabelParm> SVFZLabel::parmForLabel(const std::string& text, double width, int style) {
  // The 10000 is only room to lay out in; heightOfRect measures down from the top of the rect, so
  // it does not show up in the result.
  return parmForLabel(SVFZLabelText::create(text), {0, 0, width, 10000}, style, nullptr);
}

double SVFZLabel::heightForCoreTextArray(const SVFZCoreTextBase::RunArray& runs) const {
  return heightOfRect(bounds(), style_, *getParseClass(), runs);
}

std::shared_ptr<SVFZLabelParm> SVFZLabel::sizeOfText(const std::shared_ptr<rt::Object>& text) const {
  return parmForLabel(text, bounds(), style_, getParseClass());
}

// Clearing the flag makes the next setText keep this parm. It holds for one setText, which sets
// the flag again; a null parm is parsed anew in any case.
void SVFZLabel::setParm(std::shared_ptr<SVFZLabelParm> parm) {
  parm_ = std::move(parm);
  shouldReCalPram_ = false;
}

void SVFZLabel::resizeToParm() {
  ui::Rect frame = this->frame();
  // Only the height follows the parm; origin and width stay, so the width the text was measured
  // for remains valid.
  if (autoAdjustSize_ && parm_) frame.size.height = parm_->height;
  setFrame(frame);
}

void SVFZLabel::setText(std::shared_ptr<rt::Object> text) {
  text_ = std::move(text);
  // Stops a drawRuns loop that is still under way before its next run; the next draw resets the
  // flag.
  cancel_ = true;
  coreTextArray_.clear();
  // Measuring uses the current bounds, so it has to come before resizeToParm changes them.
  if (!parm_ || shouldReCalPram_) parm_ = sizeOfText(text_);
  shouldReCalPram_ = true;
  resizeToParm();
  coreTextArray_ = parm_->coretextArray;
  setNeedsDisplay();
}

void SVFZLabel::startDraw() {
  cancel_ = true;
  // From here on the base parameters are those of style 0, while the runs keep the fonts and
  // colours their parser gave them. Nothing is parsed, so changes made to the runs of the parm
  // survive.
  style_ = 0;
  coreTextArray_ = parm_ ? parm_->coretextArray : SVFZCoreTextBase::RunArray{};
  resizeToParm();
  setNeedsDisplay();
}

// The runs come last, so that what the two calls before paint lies beneath the text.
void SVFZLabel::drawContent(ui::GraphicsContext& context) const {
  SVFZTouchEventView::drawContent(context);
  drawHightLight(context);
  // Targets are rebuilt by every draw (the platform draws through a const view).
  const_cast<SVFZLabel*>(this)->drawRuns(context);
}

// Repeats the pen walk of heightOfRect, this time painting. Both must start the pen and prepare
// the runs in the same way, or the drawn text would not fit the measured height.
void SVFZLabel::drawRuns(ui::GraphicsContext& context) {
  cancel_ = false;
  const SVFZCoreTextDrawBaseParm base = getParseClass()->baseParmForStyle(style_);
  const ui::EdgeInsets inset = base.edgeInset;
  const ui::Rect bounds = this->bounds();
  const ui::Rect content{inset.left, bounds.origin.y, bounds.size.width - inset.left - inset.right,
                         bounds.size.height - inset.bottom};
  const double a = ui::TextMetrics::ascender(base.baseFont);
  const double d = ui::TextMetrics::descender(base.baseFont);
  const double firstBaseline = bounds.origin.y + bounds.size.height - inset.top - a;
  ui::Point pen{inset.left, firstBaseline};
  std::vector<std::shared_ptr<SVFZTouchRect>> targets;
  std::vector<int> groupIds;
  // A copy, because setText and startDraw replace the member and would break the iteration if they
  // were called during it.
  const auto runs = coreTextArray_;
  for (const auto& run : runs) {
    // Leaving here skips setArrayPos, so the targets of the previous draw stay in place.
    if (cancel_) return;
    prepareRun(*run, base, pen);
    const auto& pos = run->draw(content, true, &context, bounds);
    if (run->isRespondTouch()) {
      // groupIds and targets are parallel: the same index means the same group. Runs with ids 4,
      // 7, 4 give two targets, the first holding the first and third run with the rectangles of
      // both.
      std::size_t index = 0;
      while (index < groupIds.size() && groupIds[index] != run->touchGroupId()) ++index;
      if (index == groupIds.size()) {
        groupIds.push_back(run->touchGroupId());
        targets.push_back(std::make_shared<SVFZTouchRect>());
      }
      targets[index]->userdata.push_back(run);
      for (const auto& fragment : pos.dic) targets[index]->rects.push_back(fragment.rect);
    }
    pen = {pos.drawLineX, pos.drawLineY};
    if (pen.y < inset.top) break;
  }
  auto whole = std::make_shared<SVFZTouchRect>();
  whole->type = SVFZTouchRect::kTypeWholeText;
  const double bottom = pen.y + d;
  // Spans from the bottom of the last line to the top of the first. With first baseline 87, last
  // baseline 51, ascender 13 and descender -3, bottom is 48 and the height 84 - 48 + 13 + 3 = 52,
  // which reaches up to 100.
  const double height = std::trunc(firstBaseline + d) - bottom + a - d;
  whole->rects.push_back(SVFZCoreTextBase::flip({0, bottom, bounds.size.width, height}, bounds.size.height));
  // Made only to carry the text as user info, so that the delegate also gets a run when the whole
  // text is touched.
  auto textRun = SVFZCoreTextText::create(-1);
  textRun->setUserInfo(text_);
  whole->userdata.push_back(textRun);
  whole->text = text_;
  targets.push_back(whole);
  setArrayPos(std::move(targets));
}

// Only text runs add to the result; other kinds of run leave no mark in the string.
std::string SVFZLabel::shownText() const {
  std::string shown;
  for (const auto& run : coreTextArray_)
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) shown += text->text();
  return shown;
}

void SVFZLabel::onTouchUp(const std::shared_ptr<SVFZTouchRect>& target) {
  // The delegate is held weakly; the lock keeps it alive for the length of the call, and it hears
  // of the touch before the base class does.
  if (auto d = delegate()) d->didTap(*this, target->userdata, groupIdOf(*target), target->rects);
  SVFZTouchEventView::onTouchUp(target);
}

void SVFZLabel::onLongTouch(const std::shared_ptr<SVFZTouchRect>& target) {
  if (auto d = delegate()) d->didLongTap(*this, target->userdata, groupIdOf(*target), target->rects);
  SVFZTouchEventView::onLongTouch(target);
}
