#pragma once

// SegmentedControl: a row of segments, each with a title or an image, of
// which one is selected (or none: kNoSegment). A user's tap on an enabled
// segment selects it and sends ValueChanged (a momentary control sends it
// without keeping the selection shown); setting selectedSegmentIndex from
// code sends nothing. Segments share the width equally except those given a
// width of their own. Owned by its superview; main thread only. Out-of-range
// indices are ignored (getters answer empty values).

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Control.h"

namespace ui {

enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };

// A segment's content when the control is made: a title or an image.
struct SegmentItem {
  std::string title;
  std::shared_ptr<Image> image;
  SegmentItem(std::string t) : title(std::move(t)) {}  // NOLINT: implicit by design
  SegmentItem(const char* t) : title(t) {}              // NOLINT
  SegmentItem(std::shared_ptr<Image> i) : image(std::move(i)) {}  // NOLINT
};

class SegmentedControl : public Control {
 public:
  static constexpr long kNoSegment = -1;
  static constexpr double kHeight = 29;

  static std::shared_ptr<SegmentedControl> create(const std::vector<SegmentItem>& items);
  void initWithFrame(const Rect& frame) override;
  virtual void initWithItems(const std::vector<SegmentItem>& items);
  std::string className() const override { return "SegmentedControl"; }

  std::size_t numberOfSegments() const { return segments_.size(); }
  void insertSegmentWithTitle(const std::string& title, std::size_t index, bool animated);
  void insertSegmentWithImage(const std::shared_ptr<Image>& image, std::size_t index, bool animated);
  void removeSegmentAtIndex(std::size_t index, bool animated);
  void removeAllSegments();

  void setTitle(const std::string& title, std::size_t segment);
  std::string titleForSegmentAtIndex(std::size_t segment) const;
  void setImage(const std::shared_ptr<Image>& image, std::size_t segment);
  std::shared_ptr<Image> imageForSegmentAtIndex(std::size_t segment) const;
  // 0: share the free width.
  void setWidth(double width, std::size_t segment);
  double widthForSegmentAtIndex(std::size_t segment) const;
  using Control::setEnabled;
  void setEnabled(bool enabled, std::size_t segment);
  bool isEnabledForSegmentAtIndex(std::size_t segment) const;

  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }
  SegmentedControlStyle segmentedControlStyle() const { return style_; }
  void setSegmentedControlStyle(SegmentedControlStyle style) { style_ = style; }
  const Color& tintColor() const { return tint_; }
  void setTintColor(const Color& color);

  // Each segment's box in the bounds.
  Rect rectForSegmentAtIndex(std::size_t segment) const;
  // The segment under a point of the bounds, or kNoSegment.
  long segmentIndexAtPoint(Point point) const;
  // A user's tap on a segment; false (nothing sent) when the control or the
  // segment is disabled or the index is out of range.
  bool tapSegment(std::size_t segment);

  void drawContent(GraphicsContext& context) const override;

 protected:
  void endTrackingWithTouch(const std::shared_ptr<Touch>& touch,
                            const std::shared_ptr<Event>& event) override;
  std::string descriptionDetails() const override;

 private:
  struct Segment {
    std::string title;
    std::shared_ptr<Image> image;
    double width = 0;
    bool enabled = true;
  };
  void select(std::size_t segment, const std::shared_ptr<Event>& event);

  std::vector<Segment> segments_;
  long selected_ = kNoSegment;
  bool momentary_ = false;
  SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
  Color tint_ = Color::rgb255(0, 122, 255);
  Font font_ = Font::systemFont(13);
};

}  // namespace ui
