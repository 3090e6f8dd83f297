#pragma once

// StrokeCapture: the stroke a finger draws during a recording: the current
// finger position, the last three points of the stroke and whether a finger
// is down. Touches (main thread) and capture ticks (the capture thread) move
// it; each step answers the segment to draw (from, to, previous), so the
// drawing happens outside the lock. The point (-1000, -1000) marks "no
// point". Thread-safe: one lock guards every field.

#include <mutex>
#include <optional>

#include "platform/ui/geometry/Geometry.h"

class StrokeCapture {
 public:
  static constexpr ui::Point kNoPoint{-1000, -1000};

  struct Segment {
    ui::Point from;
    ui::Point to;
    ui::Point previous;
  };

  // Finger down at `location` (not range-tested): a zero-length segment.
  Segment begin(ui::Point location);
  // Finger moved: the position the next tick draws to, if `inRange`.
  void move(ui::Point location, bool inRange);
  // Finger up: the last segment, to `location` if `inRange` else to the last
  // position in range; the stroke then ends.
  Segment end(ui::Point location, bool inRange);
  // A capture tick: the segment to the current position while a finger is
  // down, nothing otherwise.
  std::optional<Segment> tick();
  // No finger down, no stroke.
  void reset();

 private:
  std::mutex mutex_;  // guards everything below
  bool down_ = false;
  ui::Point current_;
  ui::Point previous_ = kNoPoint;
  ui::Point from_ = kNoPoint;
  ui::Point to_ = kNoPoint;
};
