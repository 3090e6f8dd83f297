#pragma once

// AnnotationView: how the map view draws one annotation. A view is made by the
// map view's owner (its viewForAnnotation handler) and kept for reuse under its
// identifier once its annotation leaves the map. The default drawing is the
// image centred on the point (moved by centerOffset), or a red pin without
// one; subclasses draw their own.

#include <memory>
#include <string>

#include "platform/map/MapTypes.h"
#include "platform/ui/geometry/Geometry.h"

namespace ui {
class GraphicsContext;
class Image;
}  // namespace ui

namespace mapkit {

class AnnotationView {
 public:
  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
  virtual ~AnnotationView() = default;

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  std::shared_ptr<Annotation> annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<Annotation> annotation) { annotation_ = std::move(annotation); }
  std::shared_ptr<ui::Image> image() const { return image_; }
  void setImage(std::shared_ptr<ui::Image> image) { image_ = std::move(image); }
  ui::Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(ui::Point offset) { centerOffset_ = offset; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }

  // Draws the view with its anchor at `at` (the annotation's point on the map).
  virtual void draw(ui::GraphicsContext& context, ui::Point at) const;

 private:
  std::shared_ptr<Annotation> annotation_;
  std::string reuseIdentifier_;
  std::shared_ptr<ui::Image> image_;
  ui::Point centerOffset_;
  bool selected_ = false;
};

}  // namespace mapkit
