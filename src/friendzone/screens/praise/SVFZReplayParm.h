#pragma once

// SVFZReplayParm: the laid-out content of a post's praise and comment block:
// the praise line's runs (at most seven names, then " 等%d人赞"), one run
// list per shown comment ("name:text" or "name回复name:text") and the
// block's height. Built once when the post's row is measured (parmForModel)
// and kept with the row; the block only draws it. Each run carries the model
// of the item it stands for (the praise, the comment or the comment
// answered) as its user info.
//
// A plain value; measuring may run on any thread, one at a time per parm.

#include <memory>
#include <vector>

#include "common/coretext/SVFZCoreTextBase.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/geometry/Geometry.h"

class SVFZReplayParm {
 public:
  using RunArray = SVFZCoreTextBase::RunArray;
  static constexpr int kShownPraisers = 7;
  static constexpr double kFontSize = 14;

  static std::shared_ptr<SVFZReplayParm> parmForModel(const SVFZContentModel& post, const ui::Rect& rect);
  static RunArray parsePraiseModel(const SVFZContentModel& post);
  static std::vector<RunArray> parseCommentModel(const SVFZContentModel& post);
  // The block's height for `rect`'s width, a whole number.
  double calSize(const ui::Rect& rect) const;

  // The font of every run of the block, and the colour of names.
  static ui::Font font();
  static ui::Color nameColor();

  RunArray praiseList;
  std::vector<RunArray> commentList;
  double height = 0;
};
