#pragma once

// LianxiRenCell: the contact row of the older lists (the class groups, the
// legacy contacts screen): outlets for the avatar, a latest-message marker
// and text, a state mark, the name, duties, role and date, over a background
// view. Its owners fill and show the outlets they use; the row adds no
// behaviour of its own. The layout: avatar 39 x 39 at (13, 8), name at
// (65, 15), role tag after the name, duties and date on the right.
//
// Made with LianxiRenCell::create(reuseIdentifier) (the reuse identifier is
// "LianxiRenCell" unless an owner gives another); owned by its table; main
// thread only.

#include <memory>
#include <string>

#include "common/photo/SVFZPhotoView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class LianxiRenCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "LianxiRenCell";

  static std::shared_ptr<LianxiRenCell> create(const std::string& reuseIdentifier = kIdentifier);
  std::string className() const override { return "LianxiRenCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // Removes the 0.5-point lines an earlier use left in the content view.
  void removeSeparatorLines();
  // Adds a 0.5-point line at y, x from `x`, `width` wide.
  void addSeparatorLine(double x, double y, double width, const ui::Color& color);

  // The avatar loads its picture by address (placeholder in its imageView()).
  const std::shared_ptr<SVFZPhotoView>& Outlet_avatar_Image() const { return avatar_; }
  const std::shared_ptr<ui::ImageView>& Outlet_Latest_Image() const { return latestImage_; }
  const std::shared_ptr<ui::Label>& Outlet_Latest_Label() const { return latestLabel_; }
  const std::shared_ptr<ui::ImageView>& markImageView() const { return markImageView_; }
  const std::shared_ptr<ui::Label>& Outlet_userName_Label() const { return userNameLabel_; }
  const std::shared_ptr<ui::Label>& Outlet_duties_Label() const { return dutiesLabel_; }
  const std::shared_ptr<ui::Label>& Outlet_userRole_Label() const { return userRoleLabel_; }
  const std::shared_ptr<ui::Label>& Outlet_Date_Label() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& Outlet_backGroundView() const { return backGroundView_; }

 private:
  std::shared_ptr<SVFZPhotoView> avatar_;
  std::shared_ptr<ui::ImageView> latestImage_;
  std::shared_ptr<ui::Label> latestLabel_;
  std::shared_ptr<ui::ImageView> markImageView_;
  std::shared_ptr<ui::Label> userNameLabel_;
  std::shared_ptr<ui::Label> dutiesLabel_;
  std::shared_ptr<ui::Label> userRoleLabel_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> backGroundView_;
};
