#pragma once

// SVFZTouchEventView: a view whose drawn texts are touch targets. A touch
// selects the first target (in `arrayPos` order) with a rectangle holding the
// point and highlights it (RGB(223,223,226)); lifting reports the target
// (onTouchUp); holding it 1 s reports a long touch instead (onLongTouch), the
// selection then also taking every other target under the point. The
// highlight stays at least 0.15 s after the touch began. A touch on no target
// goes on to the next responder; a double tap is ignored.
//
// Main thread only; delayed calls run on the main queue by rt::Clock.

#include <memory>
#include <string>
#include <vector>

#include "common/coretext/SVFZCoreTextBase.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/views/View.h"

// One touch target: its areas (top-down), what it stands for, and its kind.
struct SVFZTouchRect {
  static constexpr int kTypeGroup = 0;
  static constexpr int kTypeWholeText = 1;

  std::vector<ui::Rect> rects;
  SVFZCoreTextBase::RunArray userdata;
  int type = kTypeGroup;
  std::shared_ptr<rt::Object> text;
};

class SVFZTouchEventView : public ui::View {
 public:
  static constexpr double kLongTouchSeconds = 1.0;
  static constexpr double kHighlightMinimum = 0.15;
  static const ui::Color& highlightColor();

  std::string className() const override { return "SVFZTouchEventView"; }

  const std::vector<std::shared_ptr<SVFZTouchRect>>& arrayPos() const { return arrayPos_; }
  void setArrayPos(std::vector<std::shared_ptr<SVFZTouchRect>> targets) { arrayPos_ = std::move(targets); }
  const std::vector<std::shared_ptr<SVFZTouchRect>>& arraySelectPos() const { return arraySelectPos_; }
  bool shouldHightLightOnTouch() const { return shouldHightLightOnTouch_; }
  void setShouldHightLightOnTouch(bool on) { shouldHightLightOnTouch_ = on; }
  bool shouldHightLightOnLongTouch() const { return shouldHightLightOnLongTouch_; }
  void setShouldHightLightOnLongTouch(bool on) { shouldHightLightOnLongTouch_ = on; }

  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  // Empties the selection and redraws once a highlight was drawn.
  void cancelHeightLight();
  void cancelHeightLightForDelay();

 protected:
  virtual void onTouchUp(const std::shared_ptr<SVFZTouchRect>& target);
  virtual void onLongTouch(const std::shared_ptr<SVFZTouchRect>& target);
  void drawHightLight(ui::GraphicsContext& context) const;

 private:
  void loogTouchCheck(ui::Point point);

  std::vector<std::shared_ptr<SVFZTouchRect>> arrayPos_;
  std::vector<std::shared_ptr<SVFZTouchRect>> arraySelectPos_;
  rt::Clock::TimePoint beginTime_{};
  mutable bool highLeight_ = false;
  bool longTouch_ = false;
  bool passedOn_ = false;
  bool shouldHightLightOnTouch_ = true;
  bool shouldHightLightOnLongTouch_ = true;
};
