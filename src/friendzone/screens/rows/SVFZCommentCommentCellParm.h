#pragma once

// SVFZCommentCommentCellParm: a comment row's layout, computed once while the
// list measures its rows and handed to the cell: the prepared runs of the
// comment's text with their height, and the row height. Plain data.

#include <memory>

#include "common/coretext/SVFZLabel.h"

struct SVFZCommentCommentCellParm {
  std::shared_ptr<SVFZLabelParm> parm;
  double height = 0;
};
