/*
 * Decouples touches from ticks: move() only stores the latest position, and tick() shifts it into
 * the three-point window.
 */
#include "drawing/board/StrokeCapture.h"

StrokeCapture::Segment StrokeCapture::begin(ui::Point location) {
  std::lock_guard lock(mutex_);
  current_ = location;
  down_ = true;
  previous_ = from_ = to_ = location;
  return {location, location, location};
}

void StrokeCapture::move(ui::Point location, bool inRange) {
  std::lock_guard lock(mutex_);
  if (inRange) current_ = location;
}

StrokeCapture::Segment StrokeCapture::end(ui::Point location, bool inRange) {
  std::lock_guard lock(mutex_);
  down_ = false;
  previous_ = from_;
  from_ = to_;
  to_ = current_;
  if (inRange) current_ = location;
  // Ends at current_: with the last tick at A and the finger lifted in range at B, this runs from
  // A to B.
  const Segment segment{from_, current_, previous_};
  previous_ = from_ = to_ = kNoPoint;
  return segment;
}

std::optional<StrokeCapture::Segment> StrokeCapture::tick() {
  std::lock_guard lock(mutex_);
  if (!down_) return std::nullopt;
  // A resting finger still yields a segment per tick, until all three points coincide.
  previous_ = from_;
  from_ = to_;
  to_ = current_;
  return Segment{from_, to_, previous_};
}

void StrokeCapture::reset() {
  std::lock_guard lock(mutex_);
  down_ = false;
  previous_ = from_ = to_ = kNoPoint;
}
