#pragma once

// SVTextBaseRun: one run of a rich text: the range of the analysed text it
// covers (UTF-16 units), the token it came from, how it marks that range in
// the attributed string and how it draws itself. The base marks its range
// with the attribute "SVRun" holding the run itself, so that a layout's glyph
// runs lead back to it; it draws nothing. SVTextImageRun (emoticons, stickers,
// pictures) and SVTextUrlRun (links, topics) are the kinds the rich text view
// uses.
//
// Shared (std::shared_ptr, an rt::Object so the attributed string can hold
// it); built by the analysers and then used on one thread (the main queue).

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"
#include "platform/runtime/text/Range.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Font.h"

namespace ui {
class AttributedString;
class GraphicsContext;
}  // namespace ui

class SVTextBaseRun : public rt::Object {
 public:
  // The runs of one analysis, in the order the analysers made them.
  using RunArray = std::vector<std::shared_ptr<SVTextBaseRun>>;

  // type
  static constexpr int kTypeLink = 0;
  static constexpr int kTypeImage = 1;
  static constexpr int kTypeTopic = 2;
  // tag
  static constexpr int kTagTopic = 100;
  static constexpr int kTagPicture = 200;
  static constexpr int kTagSticker = 300;
  static constexpr int kTagEmoticon = 400;
  static constexpr int kTagSmallEmoticon = 600;

  // The attribute that leads from the attributed string to its run.
  static constexpr const char* kRunAttribute = "SVRun";

  std::string className() const override { return "SVTextBaseRun"; }

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  const std::string& originString() const { return originString_; }
  void setOriginString(const std::string& originString) { originString_ = originString; }
  const ui::Font& originFont() const { return originFont_; }
  void setOriginFont(const ui::Font& font) { originFont_ = font; }
  rt::Range range() const { return range_; }
  void setRange(rt::Range range) { range_ = range; }
  bool isResponseTouch() const { return isResponseTouch_; }
  void setIsResponseTouch(bool responds) { isResponseTouch_ = responds; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Applies the run to the string; the base marks the range with "SVRun".
  virtual void replaceTextWithAttributedString(ui::AttributedString& string);
  // Draws the run into the rectangle; whether it drew (the base: no).
  virtual bool drawRunWithRect(ui::GraphicsContext& context, const ui::Rect& rect);

  SVTextBaseRun() = default;

 private:
  int type_ = kTypeLink;
  std::string originString_;
  ui::Font originFont_ = ui::Font::systemFont(15);
  rt::Range range_{0, 0};
  bool isResponseTouch_ = false;
  int tag_ = 0;
};
