#pragma once

// ClloctionCell: a saved place's row: its section's icon, its label and
// address, and in edit mode the "修改" and "删除" buttons, told apart by
// their tags. The cell keeps the index path it shows, so a button names its
// own row. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class ClloctionCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "wobuzhi";
  static constexpr long kChangeTag = 1;
  static constexpr long kDeleteTag = 2;
  // A button's tag and the row it belongs to.
  using ButtonAction = std::function<void(long tag, const ui::IndexPath& indexPath)>;

  std::string className() const override { return "ClloctionCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // Shows both buttons in edit mode, hides them otherwise.
  void setIsEdite(bool isEdite);
  bool isEdite() const { return isEdite_; }
  void setIndexPath(const ui::IndexPath& indexPath) { indexPath_ = indexPath; }
  void setButtonAction(ButtonAction action) { action_ = std::move(action); }

  const std::shared_ptr<ui::ImageView>& leftImageView() const { return leftImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Button>& changeButton() const { return changeButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }

 private:
  std::shared_ptr<ui::Button> makeButton(const char* title, double x, long tag);

  std::shared_ptr<ui::ImageView> leftImageView_;
  std::shared_ptr<ui::Label> titleLabel_, descriptionLabel_;
  std::shared_ptr<ui::Button> changeButton_, deleteButton_;
  ui::IndexPath indexPath_;
  ButtonAction action_;
  bool isEdite_ = false;
};
