#pragma once

// SVHomeworkNotificationCell: the row (65 points) of a homework notice: the
// sender, the homework text, its finish time ("yyyy-MM-dd HH:mm", a 24-hour
// clock) and the short time it was set ("今天08:05", "昨天23:10", "03-03",
// "2014年"), with the unread dot.
//
// Made with create(identifier); owned by its table. Main thread only.

#include <memory>
#include <string>

#include "foundation/store/rows/SVNotification.h"
#include "platform/runtime/time/Date.h"
#include "platform/ui/scroll/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVHomeworkNotificationCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 65;

  static std::shared_ptr<SVHomeworkNotificationCell> create(const std::string& identifier);
  void initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) override;
  std::string className() const override { return "SVHomeworkNotificationCell"; }

  void setHomeworkNotification(const std::shared_ptr<SVNotification>& notification) { notification_ = notification; }
  void setIsLastRow(bool last) { isLastRow_ = last; }
  void loadData();
  // The short text of `date` seen at `now`, in the device time zone.
  static std::string getDataStr(rt::Date date, rt::Date now = rt::Date::now());

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& finishTimeLabel() const { return finishTimeLabel_; }
  const std::shared_ptr<ui::Label>& arrangeTimeLabel() const { return arrangeTimeLabel_; }
  const std::shared_ptr<ui::ImageView>& isNotReadTag() const { return isNotReadTag_; }
  const std::shared_ptr<ui::View>& separateLineImageView() const { return separateLineImageView_; }

 private:
  std::shared_ptr<SVNotification> notification_;
  bool isLastRow_ = false;
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> finishTimeLabel_;
  std::shared_ptr<ui::Label> arrangeTimeLabel_;
  std::shared_ptr<ui::ImageView> isNotReadTag_;
  std::shared_ptr<ui::View> separateLineImageView_;
};
