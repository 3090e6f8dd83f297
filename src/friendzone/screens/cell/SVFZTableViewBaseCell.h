#pragma once

// SVFZTableViewBaseCell: the first layer of a friend-zone post cell: the
// author's avatar and name, "分享了一个链接" for a shared link, the post
// text as rich text (style 5) cut to 140 points with "打开" / "收起" when
// longer, and the attachment block. Its row height is
//   33 + text + (attachment + 5 when there is one) + 6,
// where a text over 140 points counts 155 collapsed and its height + 15
// expanded.
//
// Rows are measured without showing a cell: a measuring cell's sizeOfDic
// lays the post out and returns the parm the list keeps for the row; the
// shown cell gets that parm (setCellParm) and then the post (setTalkModel).
// Touches go to the delegate (held weakly). Made with
// TableViewCell::make<T>(style, identifier); main thread only.

#include <memory>
#include <string>

#include "common/coretext/SVFZLabel.h"
#include "friendzone/screens/attach/SVFZResourceView.h"
#include "friendzone/screens/cell/LabelCopyMenu.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCellDelegate.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCellParm.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVFZTableViewBaseCell : public ui::TableViewCell,
                              public SVFZResourceViewDelegate,
                              public SVFZLabelDelegate {
 public:
  static constexpr const char* kSubTitle = "分享了一个链接";
  static constexpr const char* kExpandTitle = "打开";
  static constexpr const char* kCollapseTitle = "收起";
  static constexpr const char* kCopyTitle = LabelCopyMenu::kTitle;
  static constexpr const char* kCopyAction = LabelCopyMenu::kAction;
  static constexpr double kCollapsedTextHeight = 140;
  static constexpr double kExpandButtonHeight = 15;
  static constexpr double kNameMaxWidth = 100;
  static constexpr int kTextStyle = 5;

  ~SVFZTableViewBaseCell() override;
  std::string className() const override { return "SVFZTableViewBaseCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // The row's layout for the post.
  virtual std::shared_ptr<SVFZTableViewBaseCellParm> sizeOfDic(const std::shared_ptr<SVFZContentModel>& post);
  virtual void setTalkModel(const std::shared_ptr<SVFZContentModel>& post);
  const std::shared_ptr<SVFZContentModel>& talkModel() const { return talkModel_; }
  const std::shared_ptr<SVFZTableViewBaseCellParm>& cellParm() const { return cellParm_; }
  void setCellParm(std::shared_ptr<SVFZTableViewBaseCellParm> parm) { cellParm_ = std::move(parm); }
  std::shared_ptr<SVFZTableViewBaseCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZTableViewBaseCellDelegate>& delegate) { delegate_ = delegate; }
  // Closes the action popup (the base cell has none).
  virtual void hiddenFuncView() {}
  bool isScroll() const { return isScroll_; }
  virtual void setIsScroll(bool scrolling) { isScroll_ = scrolling; }

  // Actions of the cell's own controls.
  void onAvatrarBtnTouch();
  void expand();

  // From the text label and the attachment block.
  void didTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
              const std::vector<ui::Rect>& rects) override;
  void didLongTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
                  const std::vector<ui::Rect>& rects) override;
  void onResourceItemTouch(const std::shared_ptr<SVFZResModel>& model) override;

  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

  const std::shared_ptr<ui::View>& leftView() const { return leftView_; }
  const std::shared_ptr<ui::View>& rightView() const { return rightView_; }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::View>& middleView() const { return middleView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::Button>& AvatarBtn() const { return AvatarBtn_; }
  const std::shared_ptr<ui::Button>& usrLabel() const { return usrLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<SVFZLabel>& talkLabel() const { return talkLabel_; }
  const std::shared_ptr<ui::Button>& expandButton() const { return expandButton_; }
  const std::shared_ptr<ui::ImageView>& line() const { return line_; }
  const std::shared_ptr<SVFZResourceView>& resourceView() const { return resourceView_; }

 protected:
  // Moves the bottom view just under the middle view with the given height.
  void placeBottomView(double height);

 private:
  void cpy();
  void onMenuHidden();

  std::shared_ptr<SVFZContentModel> talkModel_;
  std::shared_ptr<SVFZTableViewBaseCellParm> cellParm_;
  std::weak_ptr<SVFZTableViewBaseCellDelegate> delegate_;
  bool isScroll_ = false;
  LabelCopyMenu copyMenu_;

  std::shared_ptr<ui::View> leftView_;
  std::shared_ptr<ui::View> rightView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::View> middleView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> AvatarBtn_;
  std::shared_ptr<ui::Button> usrLabel_;
  std::shared_ptr<ui::Label> subTitleLabel_;
  std::shared_ptr<SVFZLabel> talkLabel_;
  std::shared_ptr<ui::Button> expandButton_;
  std::shared_ptr<ui::ImageView> line_;
  std::shared_ptr<SVFZResourceView> resourceView_;
};
