#pragma once

// SVCZCommentMainCell: the post row on top of a class-circle post's
// comments. It draws the post like the feed's cell, with its bottom bar
// (41 high) at the foot of a row 38 points shorter than the feed's, and
// nothing in it reacts: no delete button, the buttons are off, its texts
// take no touches and it has no delegate. Its contents are clipped to the
// row over a clear background, so the comments' background shows through.
//
// Made by the table under the reuse identifier "SVCZMainCell". Main thread
// only.

#include <memory>
#include <string>

#include "friendzone/screens/classcircle/SVCZMainCell.h"

class SVCZCommentMainCell : public SVCZMainCell {
 public:
  // How much shorter the row is than the feed's.
  static constexpr double kRowTrim = 38;

  std::string className() const override { return "SVCZCommentMainCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  static double getHeight(const SVCZTalkModel& post);
  void setModel(const std::shared_ptr<SVCZTalkModel>& post) override;

 protected:
  void onButton(int) override {}
};
