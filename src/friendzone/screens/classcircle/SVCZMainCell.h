#pragma once

// SVCZMainCell: one class-circle post in a list: avatar, name, school, role
// badge and sex icon, relative time, the text as rich text, the attachments,
// a forwarded source in a framed area ("原文已被删除" when it is gone), and
// the like, comment and forward counts on their buttons; the delete button
// only on the signed-in user's own posts. Its row height comes from the post
// alone (getHeight), so a list knows it before any cell exists.
//
// The cell sends no request: buttons (their action code as tag) and tapped
// runs of its texts go to its delegate. A long press on the post's text or
// the forwarded text shows the edit menu with "复制", which puts that
// label's text on the general pasteboard. Made by the table under the reuse
// identifier "SVCZMainCell"; main thread only.

#include <memory>
#include <string>

#include "common/coretext/SVFZLabel.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "friendzone/screens/cell/LabelCopyMenu.h"
#include "friendzone/screens/classcircle/SVCZMainCellDelegate.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVCZResourceView;

class SVCZMainCell : public ui::TableViewCell, public SVFZLabelDelegate {
 public:
  static constexpr const char* kIdentifier = "SVCZMainCell";
  static constexpr const char* kSourceDeleted = "原文已被删除";
  static constexpr double kBottomHeight = 41;
  static constexpr double kTextWidth = 300;
  static constexpr double kForwardTextWidth = 275;
  static constexpr int kMeasureStyle = 6;
  static constexpr int kDrawStyle = 7;
  static constexpr const char* kCopyTitle = LabelCopyMenu::kTitle;
  static constexpr const char* kCopyAction = LabelCopyMenu::kAction;

  ~SVCZMainCell() override;
  std::string className() const override { return "SVCZMainCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  static double getHeight(const SVCZTalkModel& post);
  virtual void setModel(const std::shared_ptr<SVCZTalkModel>& post);
  const std::shared_ptr<SVCZTalkModel>& model() const { return model_; }
  void setDelegate(const std::shared_ptr<SVCZMainCellDelegate>& delegate) { delegate_ = delegate; }

  void didTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
              const std::vector<ui::Rect>& rects) override;
  void didLongTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
                  const std::vector<ui::Rect>& rects) override;

  // The copy menu's only action.
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

  const std::shared_ptr<ui::View>& viewMiddle() const { return viewMiddle_; }
  const std::shared_ptr<ui::View>& viewBottom() const { return viewBottom_; }
  const std::shared_ptr<ui::View>& viewForward() const { return viewForward_; }
  const std::shared_ptr<ui::Button>& btnAvatar() const { return btnAvatar_; }
  const std::shared_ptr<ui::Button>& btnDel() const { return btnDel_; }
  const std::shared_ptr<ui::Button>& btnZan() const { return btnZan_; }
  const std::shared_ptr<ui::Button>& btnLeave() const { return btnLeave_; }
  const std::shared_ptr<ui::Button>& btnForward() const { return btnForward_; }
  const std::shared_ptr<ui::Label>& labelUserName() const { return labelUserName_; }
  const std::shared_ptr<ui::Label>& labelTime() const { return labelTime_; }
  const std::shared_ptr<ui::ImageView>& imageTeacher() const { return imageTeacher_; }
  const std::shared_ptr<ui::Label>& labelForwardUserName() const { return labelForwardUserName_; }
  const std::shared_ptr<SVFZLabel>& labelContent() const { return labelContent_; }
  const std::shared_ptr<SVFZLabel>& labelForwardContent() const { return labelForwardContent_; }
  const std::shared_ptr<SVCZResourceView>& resView() const { return resView_; }
  const std::shared_ptr<SVCZResourceView>& resForwardView() const { return resForwardView_; }

 protected:
  // Presses go to the delegate unless a subclass keeps them.
  virtual void onButton(int tag);
  std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, int tag);

 private:
  void layoutForward();
  void cpy();
  void onMenuHidden();

  std::shared_ptr<SVCZTalkModel> model_;
  std::weak_ptr<SVCZMainCellDelegate> delegate_;
  LabelCopyMenu copyMenu_;
  std::shared_ptr<ui::View> viewTop_;
  std::shared_ptr<ui::View> viewMiddle_;
  std::shared_ptr<ui::View> viewBottom_;
  std::shared_ptr<ui::View> viewAttrib_;
  std::shared_ptr<ui::View> viewForward_;
  std::shared_ptr<ui::Button> btnAvatar_;
  std::shared_ptr<ui::Button> btnDel_;
  std::shared_ptr<ui::Button> btnZan_;
  std::shared_ptr<ui::Button> btnLeave_;
  std::shared_ptr<ui::Button> btnForward_;
  std::shared_ptr<ui::Label> labelUserName_;
  std::shared_ptr<ui::Label> labelSchool_;
  std::shared_ptr<ui::Label> labelTime_;
  std::shared_ptr<ui::ImageView> imageTeacher_;
  std::shared_ptr<ui::ImageView> imageSex_;
  std::shared_ptr<ui::Label> labelForwardUserName_;
  std::shared_ptr<SVFZLabel> labelContent_;
  std::shared_ptr<SVFZLabel> labelForwardContent_;
  std::shared_ptr<SVCZResourceView> resView_;
  std::shared_ptr<SVCZResourceView> resForwardView_;
};
