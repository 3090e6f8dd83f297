#pragma once

// SVMapAnnotationCallOutView: the call-out drawn as a picture: a stretched
// "亲子定位_地址框" behind the title (12 pt, wrapping), a line, the
// subtitle (10 pt) and a 20 by 20 pt button. The title sets the width: the
// label is as wide as the title within 200 by 30 pt, between 120 and 200,
// the view 40 pt wider, the button 25 pt in from the right edge. A non-zero
// type shows "skip@2x" on the button, 0 "亲子定位_刷新"; the button posts
// "pushMapNavigationSelectController" with "name", "description",
// "latitude" and "longitude" whatever the type. Made with create(); main
// thread.

#include <memory>
#include <string>

#include "location/FloatPoint.h"
#include "platform/ui/views/ImageView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class SVMapAnnotationCallOutView : public ui::ImageView {
 public:
  static constexpr double kMinLabelWidth = 120;
  static constexpr double kMaxLabelWidth = 200;
  static constexpr double kHeight = 60;

  static std::shared_ptr<SVMapAnnotationCallOutView> create();
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVMapAnnotationCallOutView"; }

  void setTitle(const std::string& title);
  void setSubtitle(const std::string& subtitle);
  void setType(int type);
  int type() const { return type_; }
  // Latitude, longitude.
  FloatPoint loc;

  const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
  const std::shared_ptr<ui::Label>& downLabel() const { return downLabel_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  void pushDetailView() const;

 private:
  std::shared_ptr<ui::Label> leftLabel_, downLabel_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::Button> rightButton_;
  int type_ = 0;
};
