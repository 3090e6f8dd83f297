#pragma once

// The layout of one post row, computed once by a measuring cell's sizeOfDic
// and kept by the list per row, then handed to the shown cell (setCellParm)
// before its post: the row size and the laid-out post text; the full cell's
// form adds the laid-out praise and comment block. Plain values.

#include <memory>

#include "common/coretext/SVFZLabel.h"
#include "friendzone/screens/praise/SVFZReplayParm.h"
#include "platform/ui/geometry/Geometry.h"

class SVFZTableViewBaseCellParm {
 public:
  virtual ~SVFZTableViewBaseCellParm() = default;
  ui::Size size;  // the height is the row's height
  std::shared_ptr<SVFZLabelParm> talkLabelParm;
};

class SVFZTableViewCellParm : public SVFZTableViewBaseCellParm {
 public:
  std::shared_ptr<SVFZReplayParm> replayParm;  // null for a post without praises and comments
};
