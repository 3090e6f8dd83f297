#pragma once

// ReplayStroke: the stroke a replay is drawing: its last three points (in
// the track's pixels) and whether the pen or the eraser drew last. A pen-up
// (a blank node) forgets the points, so the next point starts a new stroke;
// filler() makes the node that holds the stroke where it is while the
// drawing waits for the voice. The point (-1000, -1000) marks "no point".
// Owned by the DrawingBoard; used by the replay thread alone.

#include <memory>

#include "drawing/board/SVBaseNode.h"
#include "drawing/board/StrokeCapture.h"

class ReplayStroke {
 public:
  // The same marks and segments as a recorded stroke's.
  static constexpr ui::Point kNoPoint = StrokeCapture::kNoPoint;
  using Segment = StrokeCapture::Segment;

  // No stroke, and the pen as at the start of a replay.
  void reset();
  void penUp();
  // The stroke goes on to `location` with `mode` (1 pen, 0 eraser): the
  // segment to draw (a point of its own when the stroke starts there).
  Segment moveTo(ui::Point location, int mode);
  // A blank node when no stroke is drawn, else a node of the last mode at
  // the last point, with the pen's width and colour indices.
  std::shared_ptr<SVBaseNode> filler(int widthIndex, int colorIndex) const;

 private:
  bool hasStroke() const { return !(previous_.x == kNoPoint.x && previous_.y == kNoPoint.y); }

  ui::Point previous_ = kNoPoint;
  ui::Point from_ = kNoPoint;
  ui::Point to_ = kNoPoint;
  int lastPointTag_ = 0;
};
