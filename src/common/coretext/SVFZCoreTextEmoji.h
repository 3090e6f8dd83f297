#pragma once

// SVFZCoreTextEmoji: an emoticon drawn as an image in the text flow, centred
// on the middle of its font's ascender and descender. A zero size is a square
// of side ceil(ascender - descender). An emoticon that would reach the right
// edge (touching it counts) moves to the next line; on the last line that
// fits, a draw puts "..." there instead and stops.

#include <memory>
#include <string>

#include "common/coretext/SVFZCoreTextBase.h"

namespace ui {
class Image;
}

class SVFZCoreTextEmoji : public SVFZCoreTextBase {
 public:
  static std::shared_ptr<SVFZCoreTextEmoji> create(std::string path);
  std::string className() const override { return "SVFZCoreTextEmoji"; }

  const SVFZCoreTextPos& draw(const ui::Rect& rect, bool draw, ui::GraphicsContext* context,
                              const ui::Rect& bounds) override;
  const SVFZCoreTextPos& sizeOfRect(const ui::Rect& rect) override;
  std::shared_ptr<SVFZCoreTextBase> copy() const override;

  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  ui::Size size() const { return size_; }
  void setSize(ui::Size size) { size_ = size; }
  // The size drawn: `size`, or the font's square.
  ui::Size drawnSize() const;
  // The named image of the application's resources (nullptr when missing);
  // kept in a process-wide cache of 120 names, least recently used dropped.
  std::shared_ptr<ui::Image> imageForPath(const std::string& path) const;

 private:
  const SVFZCoreTextPos& layout(const ui::Rect& rect, ui::GraphicsContext* context, const ui::Rect& bounds);

  std::string path_;
  ui::Size size_{0, 0};
};
