#pragma once

// SVSEAnnotionView: a 210 by 80 pt annotation view without call-out, shown
// 55 pt above its point, holding a clear inner view (at 5, 5, 15 pt
// narrower and lower than the view) on a raised layer.

#include <memory>
#include <string>

#include "platform/map/AnnotationView.h"

class SVSEAnnotionView : public mapkit::AnnotationView {
 public:
  static constexpr ui::Size kSize{210, 80};

  static std::shared_ptr<SVSEAnnotionView> create(std::shared_ptr<mapkit::Annotation> annotation,
                                                  std::string reuseIdentifier);
  using mapkit::AnnotationView::AnnotationView;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVSEAnnotionView"; }
  ui::Size annotationSize() const override { return kSize; }
  bool selectsOnTap() const override { return false; }
  void draw(ui::GraphicsContext&, ui::Point) const override {}

  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

 private:
  std::shared_ptr<ui::View> contentView_;
};
