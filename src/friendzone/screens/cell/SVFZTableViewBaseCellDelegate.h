#pragma once

// SVFZTableViewBaseCellDelegate: what a friend-zone post cell reports to the
// list that shows it. Every operation is optional (an empty default). The
// operations named ...WithCell pass the model acted on and the reporting
// cell; hideOthersFuncViewWithCell passes no cell when every popup is to
// close. The delegate of a full cell also receives, as an
// SVFZCommentInputViewDelegate, the comments written in the bar that the
// cell's reply block opened.

#include <memory>
#include <string>
#include <vector>

#include "common/coretext/SVFZCoreTextBase.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/ui/geometry/Geometry.h"

class SVFZTableViewBaseCell;

class SVFZTableViewBaseCellDelegate {
 public:
  virtual ~SVFZTableViewBaseCellDelegate() = default;
  virtual void hideOthersFuncViewWithCell(SVFZTableViewBaseCell* cell) { (void)cell; }
  virtual void del(const std::shared_ptr<SVFZContentModel>& model, SVFZTableViewBaseCell& cell) {
    (void)model, (void)cell;
  }
  virtual void PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) {
    (void)post, (void)cell;
  }
  virtual void LeaveMessageBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) {
    (void)post, (void)cell;
  }
  virtual void ForwardBtnClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) {
    (void)post, (void)cell;
  }
  virtual void didTap(const SVFZCoreTextBase::RunArray& runs, int groupId, const std::vector<ui::Rect>& rects) {
    (void)runs, (void)groupId, (void)rects;
  }
  virtual void resend(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) {
    (void)post, (void)cell;
  }
  virtual void expandClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell& cell) {
    (void)post, (void)cell;
  }
  virtual void onAvatarTouch(long long userId) { (void)userId; }
  virtual void onShareLinkTouch(const std::shared_ptr<SVFZResModel>& link) { (void)link; }
  virtual void onTouchLink(const std::string& link) { (void)link; }
};
