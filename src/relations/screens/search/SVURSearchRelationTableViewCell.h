#pragma once

// SVURSearchRelationTableViewCell: a row of the people the user may know:
// avatar, user name, account number and one button, "发送消息" for a friend
// and "加为好友" otherwise, that hands the row's record and number to the
// delegate.
//
// Made with create(identifier); owned by its table. Main thread only; the
// delegate is held weakly.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

class SVURMayKonwDataModel;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVURSearchRelationCellDelegate {
 public:
  virtual ~SVURSearchRelationCellDelegate() = default;
  virtual void clickAddFriendButton(const std::shared_ptr<SVURMayKonwDataModel>& data, int index) = 0;
};

class SVURSearchRelationTableViewCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<SVURSearchRelationTableViewCell> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SVURSearchRelationTableViewCell"; }

  void setValueWithData(const std::shared_ptr<SVURMayKonwDataModel>& model);
  const std::shared_ptr<SVURMayKonwDataModel>& model() const { return model_; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  void setDelegate(const std::shared_ptr<SVURSearchRelationCellDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
  const std::shared_ptr<ui::Label>& title() const { return title_; }
  const std::shared_ptr<ui::Label>& detail() const { return detail_; }
  const std::shared_ptr<ui::Button>& eventButton() const { return eventButton_; }
  // The avatar's address, kept for an image loader.
  const std::string& avatarURL() const { return avatarURL_; }

 private:
  void clickAddFriendButton();

  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> detail_;
  std::shared_ptr<ui::Button> eventButton_;
  std::shared_ptr<SVURMayKonwDataModel> model_;
  std::string avatarURL_;
  int index_ = 0;
  std::weak_ptr<SVURSearchRelationCellDelegate> delegate_;
};
