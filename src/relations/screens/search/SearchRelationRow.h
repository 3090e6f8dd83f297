#pragma once

// SearchRelationRow: the row the search by id shows a person or a class in:
// the avatar, the name, the duties line (sex or class id) and the date,
// latest-message and role labels that this screen keeps hidden. The screen
// adds its action button and separator line to the content view and removes
// them again before the row is filled for another record.
//
// Made with create(identifier); owned by its table. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SearchRelationRow : public ui::TableViewCell {
 public:
  static std::shared_ptr<SearchRelationRow> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SearchRelationRow"; }

  const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& dutiesLabel() const { return dutiesLabel_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::Label>& latestMessageLabel() const { return latestMessageLabel_; }
  const std::shared_ptr<ui::Label>& userRoleLabel() const { return userRoleLabel_; }
  // The avatar's address, kept for an image loader; the placeholder shows meanwhile.
  const std::string& avatarURL() const { return avatarURL_; }
  void setAvatarURL(std::string url) { avatarURL_ = std::move(url); }

 private:
  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> dutiesLabel_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::Label> latestMessageLabel_;
  std::shared_ptr<ui::Label> userRoleLabel_;
  std::string avatarURL_;
};
