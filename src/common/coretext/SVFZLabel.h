#pragma once

// SVFZLabel: the rich-text view of the friend zone's lists and pages (post
// and comment texts, notices, captions). Its parse class (SVFZLabelPase when
// none is given) turns the text into runs for the label's style; the label
// measures them for a width (parmForLabel, so that rows are measured once
// before any view exists and the result kept with the row), draws them and
// makes their drawn fragments touch targets: one per touch group id, in
// order of first appearance, then one for the whole text. Taps and long
// presses are reported to the delegate with the target's runs, its group id
// (the first run's, 0 without one) and its rectangles.
//
// Typical use: parm = parmForLabel(text, {0, 0, width, big}, style) while
// measuring; setParm(parm) then setText(text) when the row shows. Measuring
// may run on any thread; the view is main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/coretext/SVFZCoreTextParseBase.h"
#include "common/coretext/SVFZTouchEventView.h"
#include "platform/ui/views/DrawnText.h"

class SVFZLabel;

// The result of parsing and measuring a text once.
struct SVFZLabelParm {
  double height = 0;
  SVFZCoreTextBase::RunArray coretextArray;
};

class SVFZLabelDelegate {
 public:
  virtual ~SVFZLabelDelegate() = default;
  virtual void didTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                      const std::vector<ui::Rect>& rects) {
    (void)runs, (void)groupId, (void)rects;
  }
  virtual void didLongTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                          const std::vector<ui::Rect>& rects) {
    (void)runs, (void)groupId, (void)rects;
  }
};

class SVFZLabel : public SVFZTouchEventView, public ui::DrawnText {
 public:
  std::string className() const override { return "SVFZLabel"; }
  void initWithFrame(const ui::Rect& frame) override;
  static std::shared_ptr<SVFZLabel> create(const ui::Rect& frame, int style,
                                           std::shared_ptr<SVFZCoreTextParseBase> parseClass = nullptr);

  static std::shared_ptr<SVFZLabelParm> parmForLabel(const std::shared_ptr<rt::Object>& text, const ui::Rect& rect,
                                                     int style,
                                                     const std::shared_ptr<SVFZCoreTextParseBase>& parseClass);
  static std::shared_ptr<SVFZLabelParm> parmForLabel(const std::string& text, double width, int style);
  static double heightOfRect(const ui::Rect& rect, int style, const SVFZCoreTextParseBase& parseClass,
                             const SVFZCoreTextBase::RunArray& runs);
  double heightForCoreTextArray(const SVFZCoreTextBase::RunArray& runs) const;
  std::shared_ptr<SVFZLabelParm> sizeOfText(const std::shared_ptr<rt::Object>& text) const;

  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }
  const std::shared_ptr<SVFZCoreTextParseBase>& getParseClass() const;
  void setParseClass(std::shared_ptr<SVFZCoreTextParseBase> parseClass) { parseClass_ = std::move(parseClass); }
  std::shared_ptr<SVFZLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZLabelDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<rt::Object>& text() const { return text_; }
  const std::shared_ptr<SVFZLabelParm>& parm() const { return parm_; }
  bool autoAdjustSize() const { return autoAdjustSize_; }
  void setAutoAdjustSize(bool on) { autoAdjustSize_ = on; }

  // The next setText uses this parm instead of parsing.
  void setParm(std::shared_ptr<SVFZLabelParm> parm);
  void setText(std::shared_ptr<rt::Object> text);
  void setText(const std::string& text) { setText(SVFZLabelText::create(text)); }
  // Redraws with the current parm (after its runs changed).
  void startDraw();

  void drawContent(ui::GraphicsContext& context) const override;
  std::string shownText() const override;

 protected:
  void onTouchUp(const std::shared_ptr<SVFZTouchRect>& target) override;
  void onLongTouch(const std::shared_ptr<SVFZTouchRect>& target) override;

 private:
  void resizeToParm();
  void drawRuns(ui::GraphicsContext& context);

  int style_ = 0;
  std::shared_ptr<SVFZCoreTextParseBase> parseClass_;
  std::weak_ptr<SVFZLabelDelegate> delegate_;
  std::shared_ptr<rt::Object> text_;
  std::shared_ptr<SVFZLabelParm> parm_;
  bool autoAdjustSize_ = true;
  SVFZCoreTextBase::RunArray coreTextArray_;
  bool cancel_ = false;
  bool shouldReCalPram_ = true;
};
