#pragma once

// SVFZCoreTextBase: one run of a friend-zone rich text (a plain piece, a
// link, a topic, an emoticon or a block image). A run lays itself out from
// `startPoint` (pen x, baseline) inside a content rectangle and leaves in
// `pos` where the next run continues, so runs flow into lines one after the
// other. Geometry is bottom-up (y grows upwards from the label's bottom-left);
// the fragment rectangles a draw records in `pos.dic` are top-down view
// coordinates (converted with the label's height), for hit testing.
//
// The label (SVFZLabel) sets startPoint, lineSpacing and a missing font before
// each measure or draw, so a run list can be measured and drawn any number of
// times. Measuring may run on any thread; drawing on the main thread.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/core/Object.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/style/Font.h"

namespace ui {
class GraphicsContext;
}

// Where a run stopped, and what its last draw put where.
struct SVFZCoreTextPos {
  double drawLineX = 0;
  double drawLineY = 0;
  // Fragment rectangle (top-down) and what was drawn there: a text piece or an
  // emoticon image name (`what`), or the image run itself (`image` set).
  struct Fragment {
    ui::Rect rect;
    std::string what;
    bool image = false;
  };
  std::vector<Fragment> dic;
};

class SVFZCoreTextBase : public rt::Object {
 public:
  // groupType
  static constexpr int kGroupPlain = 0;
  static constexpr int kGroupTopic = 1;
  static constexpr int kGroupLink = 2;
  static constexpr int kGroupOwnLink = 3;

  using RunArray = std::vector<std::shared_ptr<SVFZCoreTextBase>>;

  std::string className() const override { return "SVFZCoreTextBase"; }

  // Lays the run out (drawing when `draw` is on and a context is given) in
  // the content rectangle; `bounds` is the label's, for the top-down
  // conversion. The base draws nothing.
  virtual const SVFZCoreTextPos& draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                                      const ui::Rect& bounds);
  // The same layout without drawing; fills no fragments.
  virtual const SVFZCoreTextPos& sizeOfRect(const ui::Rect& rect);
  virtual std::shared_ptr<SVFZCoreTextBase> copy() const;
  std::string description() const override;

  const SVFZCoreTextPos& pos() const { return pos_; }
  SVFZCoreTextPos& mutablePos() { return pos_; }

  bool hasFont() const { return hasFont_; }
  const ui::Font& font() const { return font_; }
  void setFont(const ui::Font& font) { font_ = font, hasFont_ = true; }
  bool hasShadow() const { return hasShadow_; }
  const ui::Color& shadowColor() const { return shadowColor_; }
  void setShadowColor(const ui::Color& color) { shadowColor_ = color, hasShadow_ = true; }
  ui::Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(ui::Size offset) { shadowOffset_ = offset; }
  ui::Point startPoint() const { return startPoint_; }
  void setStartPoint(ui::Point point) { startPoint_ = point; }
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }
  bool isRespondTouch() const { return isRespondTouch_; }
  void setIsRespondTouch(bool responds) { isRespondTouch_ = responds; }
  int groupType() const { return groupType_; }
  void setGroupType(int type) { groupType_ = type; }
  int touchGroupId() const { return touchGroupId_; }
  void setTouchGroupId(int id) { touchGroupId_ = id; }
  bool selected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  const std::shared_ptr<rt::Object>& userInfo() const { return userInfo_; }
  void setUserInfo(std::shared_ptr<rt::Object> info) { userInfo_ = std::move(info); }
  bool touchLink() const { return touchLink_; }
  void setTouchLink(bool touched) { touchLink_ = touched; }
  bool isLink() const { return isLink_; }
  void setIsLink(bool link) { isLink_ = link; }
  bool isOurLink() const { return isOurLink_; }
  void setIsOurLink(bool own) { isOurLink_ = own; }

  // Bottom-up rectangle of a label of height `height` to top-down, and back
  // (the same flip).
  static ui::Rect flip(const ui::Rect& rect, double height) {
    return {rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width, rect.size.height};
  }

 protected:
  // Copies what every run carries into `into`.
  void copyBaseInto(SVFZCoreTextBase& into) const;

  SVFZCoreTextPos pos_;
  ui::Font font_ = ui::Font::systemFont(15);
  bool hasFont_ = false;
  ui::Color shadowColor_ = ui::Color::clear();
  bool hasShadow_ = false;
  ui::Size shadowOffset_{0, 0};
  ui::Point startPoint_{0, 0};
  double lineSpacing_ = 10;
  bool isRespondTouch_ = false;
  int groupType_ = kGroupPlain;
  int touchGroupId_ = 0;
  bool selected_ = false;
  std::shared_ptr<rt::Object> userInfo_;
  bool touchLink_ = false;
  bool isLink_ = false;
  bool isOurLink_ = false;
};
