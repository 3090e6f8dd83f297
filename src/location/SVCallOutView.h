#pragma once

// SVCallOutView: the call-out bubble drawn over a selected place: the title
// (12 pt, wrapped within 160 by 30 pt), a thin line, the subtitle (10 pt) and
// a button on the right, with a triangle under the bubble pointing at the
// place. The bubble is as wide as the title (at least 100 pt) plus 20, fixed
// when the view is made; a reused view gets new texts but keeps its width.
// For a navigable place (type not 0) the button shows "导航_03" and
// pushDetailView() posts "pushMapNavigationSelectController" with the place
// ("name" and "description" only when both texts are there, "latitude" and
// "longitude" always) as user info; for type 0 it shows "亲子定位_刷新" and does
// nothing (the button takes no touches). Only the bubble and its triangle
// (the top 60 pt) and the button, which stands partly beyond the bubble,
// take touches: the empty rest lets taps reach the marker.

#include <memory>
#include <string>

#include "platform/map/AnnotationView.h"
#include "platform/ui/views/Button.h"

class SVCallOutView : public mapkit::AnnotationView {
 public:
  static constexpr const char* kReuseIdentifier = "call";
  static constexpr const char* kNavigationNotification = "pushMapNavigationSelectController";
  static constexpr double kMinTextWidth = 100;
  static constexpr double kMaxTextWidth = 160;
  static constexpr double kViewHeight = 214;

  // A call-out with its button, for the annotation.
  static std::shared_ptr<SVCallOutView> create(std::shared_ptr<mapkit::Annotation> annotation,
                                               std::string reuseIdentifier = kReuseIdentifier);
  SVCallOutView(std::shared_ptr<mapkit::Annotation> annotation, std::string reuseIdentifier);
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVCallOutView"; }

  const std::string& leftLabel() const { return leftLabel_; }
  void setLeftLabel(std::string text) { leftLabel_ = std::move(text); }
  const std::string& downLabel() const { return downLabel_; }
  void setDownLabel(std::string text) { downLabel_ = std::move(text); }
  int type() const { return type_; }
  double bubbleWidth() const { return textWidth_ + 20; }
  ui::Size size() const { return {bubbleWidth(), kViewHeight}; }
  ui::Size annotationSize() const override { return size(); }
  bool selectsOnTap() const override { return false; }
  bool pointInside(ui::Point point, const std::shared_ptr<ui::Event>& event = nullptr) const override;
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  // The image the right button shows.
  std::string rightButtonImage() const { return type_ != 0 ? "导航_03" : "亲子定位_刷新"; }

  // A reused view takes the new place's texts, type and position, and keeps its width.
  void reuseFor(const std::shared_ptr<mapkit::Annotation>& annotation);

  void pushDetailView() const;
  void draw(ui::GraphicsContext& context, ui::Point at) const override;

 private:
  void layoutRightButton();

  std::shared_ptr<ui::Button> rightButton_;
  std::string leftLabel_, downLabel_;
  double textWidth_ = kMinTextWidth;
  int type_ = 0;
  double latitude_ = 0, longitude_ = 0;
};
