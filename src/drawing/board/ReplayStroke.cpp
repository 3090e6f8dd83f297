/*
 * Slides a three-point window along the replayed stroke, with previous_ doubling as the mark of
 * whether a stroke exists.
 */
#include "drawing/board/ReplayStroke.h"

#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/SVEraseNode.h"

void ReplayStroke::reset() {
  previous_ = kNoPoint;
  from_ = to_ = kNoPoint;
  lastPointTag_ = 0;
}

void ReplayStroke::penUp() {
  lastPointTag_ = 0;
  // Clearing previous_ is enough, as hasStroke() tests nothing else; the next moveTo overwrites
  // from_ and to_.
  previous_ = kNoPoint;
}

ReplayStroke::Segment ReplayStroke::moveTo(ui::Point location, int mode) {
  lastPointTag_ = mode;
  if (!hasStroke()) {
    previous_ = from_ = to_ = location;
  } else {
    // Shifts the oldest point out first: after points A, B and C the segment runs from B to C with
    // A as previous.
    previous_ = from_;
    from_ = to_;
    to_ = location;
  }
  return {from_, to_, previous_};
}

std::shared_ptr<SVBaseNode> ReplayStroke::filler(int widthIndex, int colorIndex) const {
  if (!hasStroke()) return std::make_shared<SVBlankNode>();
  std::shared_ptr<SVDrawNode> filler;
  // A pen-up also leaves 0 here, but it has already returned the blank node above.
  if (lastPointTag_ == 0) {
    filler = std::make_shared<SVEraseNode>();
  } else {
    filler = std::make_shared<SVDrawNode>();
  }
  filler->setWidth(static_cast<float>(widthIndex));
  filler->setColor(static_cast<std::uint8_t>(colorIndex & 0xFF));
  filler->setLocation({static_cast<float>(to_.x), static_cast<float>(to_.y)});
  return filler;
}
