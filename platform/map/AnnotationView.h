#pragma once

// AnnotationView: how the map view shows one annotation: a view of the map's
// own, made by the map view's owner (its viewForAnnotation handler), kept at
// its annotation's point while the region changes, and kept for reuse under
// its identifier once its annotation leaves the map. A tap on it selects it
// (a second tap deselects it), unless it says it is not selectable (a
// call-out). The default drawing is the image centred on the point (moved by
// centerOffset), or a red pin without one; subclasses draw their own, sized
// by annotationSize() and centred on the point.

#include <memory>
#include <string>
#include <vector>

#include "platform/map/MapTypes.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/views/View.h"

namespace ui {
class GraphicsContext;
class Image;
}  // namespace ui

namespace mapkit {

class MapView;

class AnnotationView : public ui::View {
 public:
  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
  std::string className() const override { return "AnnotationView"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  std::shared_ptr<Annotation> annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<Annotation> annotation) { annotation_ = std::move(annotation); }
  std::shared_ptr<ui::Image> image() const { return image_; }
  void setImage(std::shared_ptr<ui::Image> image);
  ui::Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(ui::Point offset) { centerOffset_ = offset; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

  // The view's size on the map, centred on the point moved by centerOffset.
  virtual ui::Size annotationSize() const;
  // Whether a tap selects the view; a call-out's own bubble is not selected.
  virtual bool selectsOnTap() const { return true; }

  // Draws the view with its anchor at `at` (the annotation's point).
  virtual void draw(ui::GraphicsContext& context, ui::Point at) const;
  // The red pin of an annotation without a view of its own, its tip at `at`.
  static void drawPin(ui::GraphicsContext& context, ui::Point at, const Annotation* annotation, bool selected);
  // What a default pin at `at` covers: its head and stem, and its title.
  static std::vector<ui::Rect> pinMarks(ui::Point at, const Annotation* annotation);
  void drawContent(ui::GraphicsContext& context) const override;

 private:
  friend class MapView;
  std::shared_ptr<Annotation> annotation_;
  std::string reuseIdentifier_;
  std::shared_ptr<ui::Image> image_;
  ui::Point centerOffset_;
  bool selected_ = false;
  bool tapInstalled_ = false;
};

}  // namespace mapkit
