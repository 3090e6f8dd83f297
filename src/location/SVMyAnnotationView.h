#pragma once

// SVMyAnnotationView: the marker of a person: a pin (50 by 94 pt) with the
// person's head in a circle at its top and the name under it, and the call
// place (callPlace) shown as the marker's call-out while it is selected. The
// head is "headDefout" until its owner sets one.

#include <memory>
#include <string>

#include "location/SVCallPlace.h"
#include "platform/map/AnnotationView.h"

class SVMyAnnotationView : public mapkit::AnnotationView {
 public:
  static constexpr const char* kReuseIdentifier = "mapAnnotation";
  static constexpr const char* kDefaultHead = "headDefout";
  static constexpr ui::Size kPinSize{50, 94};

  SVMyAnnotationView(std::shared_ptr<mapkit::Annotation> annotation, std::string reuseIdentifier);
  std::string className() const override { return "SVMyAnnotationView"; }
  ui::Size annotationSize() const override { return kPinSize; }

  const std::shared_ptr<SVCallPlace>& callPlace() const { return callPlace_; }
  const std::string& headImageName() const { return headImageName_; }
  void setHeadImageName(std::string name) {
    headImageName_ = std::move(name);
    setNeedsDisplay();
  }
  const std::string& name() const { return name_; }
  void setName(std::string name) {
    name_ = std::move(name);
    setNeedsDisplay();
  }

  void draw(ui::GraphicsContext& context, ui::Point at) const override;

 private:
  std::shared_ptr<SVCallPlace> callPlace_;
  std::string headImageName_ = kDefaultHead;
  std::string name_;
};
