#pragma once

// SVFZCommentCommentCell: one comment under a post in the post detail:
// avatar, name, time and the comment's rich text ("回复", the answered
// user's name and ":" first when it answers another comment). A tap on the
// name or avatar asks for that user's page, a tap on the text answers the
// comment, a tap on the answered name asks for that user's page; a long
// press offers "复制" and, on one's own comment, "删除" (no confirmation).
//
// The row's layout (SVFZCommentCommentCellParm) is computed once by
// parmForModel while the list measures its rows and handed in with setParm
// before setModel; without a fresh one, setModel computes its own, so a
// reused cell never shows another comment's layout.
//
// Owned by its table; the delegate is held weakly. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/coretext/SVFZLabel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/screens/rows/SVFZCommentCommentCellParm.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVFDButton;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVFZCommentCommentCellDelegate {
 public:
  virtual ~SVFZCommentCommentCellDelegate() = default;
  virtual void didTapUserId(long long userId) = 0;
  virtual void didTapComment(const std::shared_ptr<SVFZContentModel>& model,
                             const std::shared_ptr<SVFZContentModel>& parentModel) = 0;
  virtual void delComment(const std::shared_ptr<SVFZContentModel>& model) = 0;
};

class SVFZCommentCommentCell : public ui::TableViewCell, public SVFZLabelDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "SVFZCell";
  static constexpr double kTextWidth = 230;
  static constexpr double kNameMaxWidth = 100;
  // Row height = text height + this.
  static constexpr double kRowExtra = 31;
  static constexpr int kGroupAnsweredName = 1;
  static constexpr int kGroupText = 3;
  static constexpr const char* kCopyAction = "cpy:";
  static constexpr const char* kDeleteAction = "del:";

  ~SVFZCommentCommentCell() override;
  std::string className() const override { return "SVFZCommentCommentCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  static std::shared_ptr<SVFZCommentCommentCellParm> parmForModel(const std::shared_ptr<SVFZContentModel>& model,
                                                                  const std::shared_ptr<SVFZContentModel>& parent);
  static SVFZCoreTextBase::RunArray coreArrayOfModelContent(const std::shared_ptr<SVFZContentModel>& model,
                                                            const std::shared_ptr<SVFZContentModel>& parent);

  void setParm(std::shared_ptr<SVFZCommentCommentCellParm> parm);
  const std::shared_ptr<SVFZCommentCommentCellParm>& parm() const { return parm_; }
  void setModel(const std::shared_ptr<SVFZContentModel>& model, const std::shared_ptr<SVFZContentModel>& parent);
  const std::shared_ptr<SVFZContentModel>& model() const { return model_; }
  std::shared_ptr<SVFZCommentCommentCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SVFZCommentCommentCellDelegate>& delegate) { delegate_ = delegate; }
  bool isFirstCell() const { return isFirstCell_; }
  void setIsFirstCell(bool first) { isFirstCell_ = first; }
  bool isScroll() const { return isScroll_; }
  // The text takes no touches while the list scrolls.
  void setIsScroll(bool scrolling);

  const std::shared_ptr<ui::ImageView>& leftImageView() const { return leftImageView_; }
  const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<SVFDButton>& userNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<SVFZLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& line() const { return line_; }

  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

  void didTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
              const std::vector<ui::Rect>& rects) override;
  void didLongTap(SVFZLabel& label, const SVFZCoreTextBase::RunArray& runs, int groupId,
                  const std::vector<ui::Rect>& rects) override;

  void cpy();
  void del();
  void cancelContentHightLight();

 private:
  void headViewTap();
  void layoutLine();

  std::shared_ptr<SVFZContentModel> model_;
  std::shared_ptr<SVFZContentModel> parent_;
  std::shared_ptr<SVFZCommentCommentCellParm> parm_;
  std::weak_ptr<SVFZCommentCommentCellDelegate> delegate_;
  bool isFirstCell_ = false;
  bool isScroll_ = false;
  bool shouldReCalparm_ = true;
  bool observingMenu_ = false;
  // What the shown menu's items carry: the copied text and the deleted comment.
  std::string menuCopyText_;
  std::shared_ptr<SVFZContentModel> menuDeleteModel_;

  std::shared_ptr<ui::ImageView> leftImageView_;
  std::shared_ptr<ui::Button> headBtn_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<SVFDButton> userNameLabel_;
  std::shared_ptr<SVFZLabel> contentLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::ImageView> line_;
};
