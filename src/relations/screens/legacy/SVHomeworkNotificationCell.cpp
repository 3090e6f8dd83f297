/*
 * Shows one homework notice as a row with its sender, content, set time, finish time and unread
 * mark. initWithStyle builds the views once; loadData fills them from notification_ and places the
 * separator by isLastRow_, so both must be set before it is called. The notice keeps several of
 * its fields as JSON arrays in text, which loadData reads through the legacy_notice helpers.
 */
#include "relations/screens/legacy/SVHomeworkNotificationCell.h"

#include "common/photo/AvatarImage.h"

#include <fmt/format.h>

#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/legacy/LegacyNoticeFields.h"

std::shared_ptr<SVHomeworkNotificationCell> SVHomeworkNotificationCell::create(const std::string& identifier) {
  return ui::TableViewCell::make<SVHomeworkNotificationCell>(ui::TableViewCellStyle::Default, identifier);
}

void SVHomeworkNotificationCell::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  auto selected = ui::View::create(ui::RectMake(0, 0, 320, kRowHeight));
  selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
  setSelectedBackgroundView(selected);
  auto content = contentView();
  avatarImageView_ = ui::ImageView::create(ui::Image::named("svfz_icon_header"));
  avatarImageView_->setFrame(ui::RectMake(10, 8, 44, 44));
  avatarImageView_->layer().setCornerRadius(6);
  content->addSubview(avatarImageView_);
  isNotReadTag_ = ui::ImageView::create(ui::Image::named("friendquan_new.png"));
  isNotReadTag_->setFrame(ui::RectMake(52, 2, 8, 8));
  content->addSubview(isNotReadTag_);
  // Makes a label, adds it to the content view and returns it. The two captions are not kept in
  // fields, because their text does not change after this.
  auto label = [&](const ui::Rect& frame, const ui::Font& font, bool grey) {
    auto made = ui::Label::create(frame);
    made->setFont(font);
    made->setBackgroundColor(ui::Color::clear());
    if (grey) made->setTextColor(ui::Color::gray());
    content->addSubview(made);
    return made;
  };
  titleLabel_ = label(ui::RectMake(64, 5, 250, 20), ui::Font::boldSystemFont(15), false);
  label(ui::RectMake(64, 23, 60, 20), ui::Font::systemFont(11), false)->setText("作业通知：");
  contentLabel_ = label(ui::RectMake(114, 23, 120, 20), ui::Font::systemFont(11), false);
  label(ui::RectMake(64, 40, 60, 20), ui::Font::systemFont(11), true)->setText("完成时间：");
  finishTimeLabel_ = label(ui::RectMake(114, 40, 120, 20), ui::Font::systemFont(11), true);
  arrangeTimeLabel_ = label(ui::RectMake(244, 23, 76, 20), ui::Font::systemFont(13), true);
  arrangeTimeLabel_->setTextAlignment(ui::TextAlignment::Center);
  // A first position only; loadData sets the frame again for each row.
  separateLineImageView_ = ui::View::create(ui::RectMake(70, kRowHeight - 0.5, 250, 0.5));
  separateLineImageView_->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
  content->addSubview(separateLineImageView_);
}

// Shortens a date by its distance from now, and the first matching test wins. With now at 10 May
// 2024 09:05: a date in 2023 gives "2023年", today at 08:30 "今天08:30", 12 May at 07:00 "07:00", 9
// May at 18:00 "昨天18:00", and 3 May "05-03".
std::string SVHomeworkNotificationCell::getDataStr(rt::Date date, rt::Date now) {
  const rt::Calendar calendar;
  const rt::DateComponents then = calendar.components(date);
  const rt::DateComponents today = calendar.components(now);
  const rt::DateComponents yesterday = calendar.components(now.addingTimeInterval(-86400));
  // Compares year and month as well, since a day number alone comes back every month.
  auto sameDay = [](const rt::DateComponents& a, const rt::DateComponents& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
  };
  if (then.year < today.year) return fmt::format("{}年", then.year);
  if (sameDay(then, today)) return fmt::format("今天{:02d}:{:02d}", then.hour, then.minute);
  // Comes after the today test, so a time later today still gets the "今天" prefix, and only later
  // days show a bare time.
  if (date.timeIntervalSince1970() > now.timeIntervalSince1970()) return fmt::format("{:02d}:{:02d}", then.hour, then.minute);
  if (sameDay(then, yesterday) && then.month == today.month) {
    return fmt::format("昨天{:02d}:{:02d}", then.hour, then.minute);
  }
  return fmt::format("{:02d}-{:02d}", then.month, then.day);
}

void SVHomeworkNotificationCell::loadData() {
  const double width = ui::Screen::mainScreen().bounds().width();
  // Set on each load, because a reused cell may change between last and inner row. It comes before
  // the check for a notice, so the line is right even in a row without one.
  separateLineImageView_->setFrame(isLastRow_ ? ui::RectMake(0, kRowHeight - 0.5, width, 0.5)
                                              : ui::RectMake(70, kRowHeight - 0.5, width - 70, 0.5));
  if (!notification_) return;
  const auto& notice = *notification_;
  const rt::Json desc = legacy_notice::arrayElement(notice.msgDesc, 0);
  if (!desc.is_null()) contentLabel_->setText(rt::stringValue(rt::valueForKey(desc, "msgContent")));
  // msgTime holds the set time first and the finish time second, both in milliseconds:
  // "[1500000000000,1500003600000]" gives two dates one hour apart.
  const rt::Date set = legacy_notice::dateFromMilliseconds(legacy_notice::arrayElement(notice.msgTime, 0));
  const rt::Date finish = legacy_notice::dateFromMilliseconds(legacy_notice::arrayElement(notice.msgTime, 1));
  arrangeTimeLabel_->setText(getDataStr(set));
  // A 24-hour clock: the format has no AM/PM mark to tell a 12-hour hour apart.
  finishTimeLabel_->setText(legacy_notice::formatted(finish, "yyyy-MM-dd HH:mm"));
  const rt::Json sender = legacy_notice::arrayElement(notice.sendUserInfo, 0);
  titleLabel_->setText(rt::stringValue(rt::valueForKey(sender, "userName")));
  // Names the same image that initWithStyle put in the avatar view.
  AvatarImage::load(avatarImageView_, rt::stringValue(rt::valueForKey(sender, "avatar")), "svfz_icon_header");
  // Set either way on each load, so the mark does not carry over from the cell's former notice;
  // isRead 0 shows it.
  isNotReadTag_->setHidden(notice.isRead != 0);
}
