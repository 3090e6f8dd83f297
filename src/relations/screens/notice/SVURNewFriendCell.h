#pragma once

// SVURNewFriendCell: the row (63 points) of a relation notice on the
// new-relation list: the acting person's picture, the notice's title, its
// verification message ("验证消息:无" when there is none) and either the
// accept button "接受" (requests and invitations not yet answered) or the
// notice's result text ("已接受" in grey). Taps go to the delegate; the cell
// sends nothing itself.
//
// Made with create(identifier); owned by its table. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"
#include "relations/notice/SVNotificationModel.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVURNewFriendCellDelegate {
 public:
  virtual ~SVURNewFriendCellDelegate() = default;
  virtual void didTapAgreeBtn(const std::shared_ptr<SVNotificationModel>& notice) = 0;
  // The first acting person of the notice (a member dictionary), or null.
  virtual void didTapHeadImage(const rt::Json& person) = 0;
};

class SVURNewFriendCell : public ui::TableViewCell {
 public:
  static constexpr const char* kAccept = "接受";
  static constexpr const char* kAccepted = "已接受";

  static std::shared_ptr<SVURNewFriendCell> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SVURNewFriendCell"; }

  const std::shared_ptr<SVNotificationModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<SVNotificationModel>& notice);
  void setDelegate(const std::shared_ptr<SVURNewFriendCellDelegate>& delegate) { delegate_ = delegate; }
  // Swipe editing began (true) or ended; rows on this platform keep their button.
  void edit(bool editing) { (void)editing; }

  const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Button>& addBtn() const { return addBtn_; }
  const std::shared_ptr<ui::Label>& addLabel() const { return addLabel_; }

 private:
  void tapHead();
  void tapAgree();

  std::shared_ptr<SVNotificationModel> model_;
  std::weak_ptr<SVURNewFriendCellDelegate> delegate_;
  std::shared_ptr<ui::Button> headBtn_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> userNameLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> addBtn_;
  std::shared_ptr<ui::Label> addLabel_;
  std::shared_ptr<ui::ImageView> lineImage_;
};
