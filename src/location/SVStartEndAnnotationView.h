/*
 * Lets one string choose between the two looks of a route marker: the owner sets it before
 * drawing, and a name other than "startPosition", even the initial empty one, draws the end.
 */
#pragma once

// SVStartEndAnnotationView: the marker of a route's start ("startPosition")
// or end ("endPosition"), reused under "startAndEnd".

#include <memory>
#include <string>

#include "platform/map/AnnotationView.h"

class SVStartEndAnnotationView : public mapkit::AnnotationView {
 public:
  static constexpr const char* kReuseIdentifier = "startAndEnd";

  using mapkit::AnnotationView::AnnotationView;
  std::string className() const override { return "SVStartEndAnnotationView"; }
  // As wide as the 22 pt disc that draw paints.
  ui::Size annotationSize() const override { return {22, 60}; }

  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }

  void draw(ui::GraphicsContext& context, ui::Point at) const override;

 private:
  std::string imageName_;
};
