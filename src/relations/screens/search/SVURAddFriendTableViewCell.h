#pragma once

// SVURAddFriendTableViewCell: a row of the name search results: the person's
// avatar, name (realName, else userName) and account number, and an "加好友"
// button unless the person is the signed-in user or already a friend. The
// button hands the row's record and number to the delegate. A reused row
// shows only what its current record asks for.
//
// Made with create(identifier); owned by its table. Main thread only; the
// delegate is held weakly.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

class SVURUserInfoModel;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVURAddFriendTableViewCellDelegate {
 public:
  virtual ~SVURAddFriendTableViewCellDelegate() = default;
  virtual void clickAddButtonWithData(const std::shared_ptr<SVURUserInfoModel>& data, int index) = 0;
};

class SVURAddFriendTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kAddTitle = "加好友";

  static std::shared_ptr<SVURAddFriendTableViewCell> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SVURAddFriendTableViewCell"; }

  void setModel(const std::shared_ptr<SVURUserInfoModel>& model);
  const std::shared_ptr<SVURUserInfoModel>& model() const { return model_; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  void setDelegate(const std::shared_ptr<SVURAddFriendTableViewCellDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
  const std::shared_ptr<ui::Label>& title() const { return title_; }
  const std::shared_ptr<ui::Label>& detail() const { return detail_; }
  // The add button, nullptr when the row has none.
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
  // The avatar's address, kept for an image loader.
  const std::string& avatarURL() const { return avatarURL_; }

 private:
  void clickAddFriendButton();

  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> detail_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<SVURUserInfoModel> model_;
  std::string avatarURL_;
  int index_ = 0;
  std::weak_ptr<SVURAddFriendTableViewCellDelegate> delegate_;
};
