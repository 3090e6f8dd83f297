#pragma once

// BoardLayers: the drawing board's two bitmaps, the stroke bitmap and the
// photo bitmap, with the drawing lock that every drawing and snapshot takes.
// Both are premultiplied RGBA (Cairo) in board pixels, origin top left, with
// round caps and joins. A segment is one quadratic curve stroked with the
// pen's colour, or with the clear blend mode for the eraser.
//
// Thread-safe: the main thread and the board's worker thread draw and take
// snapshots; each operation holds the lock for its length. Without bitmaps
// (a board of no size, or one too large to allocate) every operation does
// nothing and snapshots are nullptr.

#include <memory>
#include <mutex>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/style/Color.h"

namespace ui {
class GraphicsContext;
class Image;
}  // namespace ui

class BoardLayers {
 public:
  enum class Layer { Strokes, Photos };
  // One segment in bitmap pixels: from `start` through `control` to `end`.
  struct Segment {
    ui::Point start;
    ui::Point control;
    ui::Point end;
    double width = 1;
    ui::Color color;
    // 1 pen, 0 eraser; any other mode keeps the last segment's width, colour
    // and blend mode.
    int mode = 1;
  };

  BoardLayers();
  ~BoardLayers();
  BoardLayers(const BoardLayers&) = delete;
  BoardLayers& operator=(const BoardLayers&) = delete;

  // Makes both bitmaps of width x height pixels at `scale` unless they have
  // that size already (their content then stays).
  void resize(int width, int height, double scale);
  bool ready() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // Fills the layer (or both) with transparent pixels.
  void clear(Layer layer);
  void clearBoth();
  // Strokes the segment into the stroke bitmap; `alsoErasePhotos` erases the
  // same curve from the photo bitmap too.
  void strokeSegment(const Segment& segment, bool alsoErasePhotos);
  void drawImage(Layer layer, const ui::Image& image, const ui::Rect& rect);
  // Draws the image into `rect` of the stroke bitmap beneath what it holds.
  void drawUnderStrokes(const ui::Image& image, const ui::Rect& rect);
  // An immutable copy of the layer, or nullptr without bitmaps.
  std::shared_ptr<ui::Image> snapshot(Layer layer) const;

 private:
  struct Bitmap;
  Bitmap* bitmap(Layer layer) const;

  mutable std::mutex mutex_;  // the drawing lock; guards both bitmaps
  std::unique_ptr<Bitmap> strokes_;
  std::unique_ptr<Bitmap> photos_;
};
