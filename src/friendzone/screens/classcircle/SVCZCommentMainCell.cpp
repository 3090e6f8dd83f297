#include "friendzone/screens/classcircle/SVCZCommentMainCell.h"

#include "platform/ui/views/Button.h"

void SVCZCommentMainCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  SVCZMainCell::initWithStyle(style, reuseIdentifier);
  setClipsToBounds(true);
  setBackgroundColor(ui::Color::clear());
  // The post here only shows: its texts neither open links nor offer the copy menu.
  labelContent()->setUserInteractionEnabled(false);
  labelForwardContent()->setUserInteractionEnabled(false);
}

double SVCZCommentMainCell::getHeight(const SVCZTalkModel& post) { return SVCZMainCell::getHeight(post) - kRowTrim; }

void SVCZCommentMainCell::setModel(const std::shared_ptr<SVCZTalkModel>& post) {
  SVCZMainCell::setModel(post);
  btnDel()->setHidden(true);
  // Filling the base turns the forward button on when a composer is installed.
  for (const auto& button : {btnAvatar(), btnZan(), btnLeave(), btnForward()}) button->setEnabled(false);
  if (!post) return;
  const ui::Rect cell = frame();
  const double height = getHeight(*post);
  setFrame(ui::RectMake(cell.origin.x, cell.origin.y, cell.width(), height));
  viewBottom()->setFrame(ui::RectMake(0, height - kBottomHeight, cell.width(), kBottomHeight));
}
