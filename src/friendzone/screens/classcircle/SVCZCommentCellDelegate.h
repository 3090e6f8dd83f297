#pragma once

// SVCZCommentCellDelegate: what a class-circle comment row reports to the
// screen that shows it: a tap on the comment's text, passed on as the text
// label reports it (the touched runs, their group id and rectangles). The
// operation is optional: a delegate that leaves it out ignores the tap.

#include <vector>

#include "common/coretext/SVFZCoreTextBase.h"
#include "platform/ui/geometry/Geometry.h"

class SVCZCommentCellDelegate {
 public:
  virtual ~SVCZCommentCellDelegate() = default;
  virtual void didTap(const SVFZCoreTextBase::RunArray& runs, int groupId, const std::vector<ui::Rect>& rects) {
    (void)runs, (void)groupId, (void)rects;
  }
};
