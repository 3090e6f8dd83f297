#include "relations/screens/legacy/SVVerifyNotificationCell.h"

#include "common/photo/AvatarImage.h"

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/legacy/LegacyNoticeFields.h"

namespace {

bool verifyCellAnswerable(int type) { return type == 2 || type == 4 || type == 6 || type == 8 || type == 16; }

}  // namespace

std::shared_ptr<SVVerifyNotificationCell> SVVerifyNotificationCell::create(const std::string& identifier) {
  return ui::TableViewCell::make<SVVerifyNotificationCell>(ui::TableViewCellStyle::Default, identifier);
}

void SVVerifyNotificationCell::initWithStyle(ui::TableViewCellStyle style, const std::string& identifier) {
  ui::TableViewCell::initWithStyle(style, identifier);
  setBackgroundColor(ui::Color::whiteColor());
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
  auto label = [&](const ui::Rect& frame, const ui::Font& font) {
    auto made = ui::Label::create(frame);
    made->setFont(font);
    made->setBackgroundColor(ui::Color::clear());
    content->addSubview(made);
    return made;
  };
  titleLabel_ = label(ui::RectMake(70, 8, 170, 16), ui::Font::boldSystemFont(15));
  contentLabel_ = label(ui::RectMake(70, 25, 170, 16), ui::Font::systemFont(14));
  timeLabel_ = label(ui::RectMake(70, 40, 170, 16), ui::Font::systemFont(14));
  timeLabel_->setTextColor(ui::Color::gray());
  agreeButton_ = ui::Button::create(ui::RectMake(268, 19, 45, 28));
  agreeButton_->setTitle("接受", ui::ControlStateNormal);
  agreeButton_->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
  agreeButton_->titleLabel()->setFont(ui::Font::systemFont(10));
  agreeButton_->setHidden(true);
  std::weak_ptr<SVVerifyNotificationCell> weak = std::static_pointer_cast<SVVerifyNotificationCell>(shared_from_this());
  agreeButton_->addTarget(this, [weak](ui::Control&) {
    if (auto cell = weak.lock()) cell->agreeButtonAction();
  }, ui::ControlEventTouchUpInside);
  content->addSubview(agreeButton_);
  separateLineImageView_ = ui::View::create(ui::RectMake(70, kRowHeight - 0.5, 250, 0.5));
  separateLineImageView_->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
  content->addSubview(separateLineImageView_);
}

void SVVerifyNotificationCell::loadData() {
  agreeButton_->setHidden(true);
  const double width = ui::Screen::mainScreen().bounds().width();
  separateLineImageView_->setFrame(isLastRow_ ? ui::RectMake(0, kRowHeight - 0.5, width, 0.5)
                                              : ui::RectMake(70, kRowHeight - 0.5, width - 70, 0.5));
  if (!notification_) return;
  const auto& notice = *notification_;
  const bool answerable = verifyCellAnswerable(notice.msgType);
  agreeButton_->setHidden(!answerable);
  ui::Rect content = contentLabel_->frame();
  content.size.width = answerable ? 170 : 245;
  contentLabel_->setFrame(content);

  timeLabel_->setText(legacy_notice::formatted(
      legacy_notice::dateFromMilliseconds(legacy_notice::arrayElement(notice.msgTime, 0)), "yyyy-MM-dd HH:mm"));
  const rt::Json sender = legacy_notice::arrayElement(notice.sendUserInfo, 0);
  titleLabel_->setText(rt::stringValue(rt::valueForKey(sender, "userName")));
  contentLabel_->setText(notice.msgTitle.value_or(""));
  if (notice.msgType == 14) {
    avatarImageView_->setImage(ui::Image::named("notification_systemNotification"));
    titleLabel_->setText(notice.msgTitle.value_or(""));
    const rt::Json desc = legacy_notice::arrayElement(notice.msgDesc, 0);
    if (!desc.is_null()) contentLabel_->setText(rt::stringValue(rt::valueForKey(desc, "msgContent")));
  } else {
    // The sender's picture; the placeholder stands until it has come.
    AvatarImage::load(avatarImageView_, rt::stringValue(rt::valueForKey(sender, "avatar")), "svfz_icon_header");
  }

  if (notice.isDeal == 0 || notice.isDeal == 1) {
    agreeButton_->setEnabled(false);
    agreeButton_->setTitle(notice.isDeal == 0 ? "已同意" : "已拒绝", ui::ControlStateNormal);
    agreeButton_->setBackgroundImage(nullptr, ui::ControlStateNormal);
    agreeButton_->setBackgroundImage(nullptr, ui::ControlStateHighlighted);
  } else {
    agreeButton_->setEnabled(true);
    agreeButton_->setTitle("同意", ui::ControlStateNormal);
    agreeButton_->setBackgroundImage(ui::Image::named("notification_jiesou_normal.png"), ui::ControlStateNormal);
    agreeButton_->setBackgroundImage(ui::Image::named("notification_jiesou_push.png"), ui::ControlStateHighlighted);
  }
  isNotReadTag_->setHidden(notice.isRead != 0);
}

void SVVerifyNotificationCell::agreeButtonAction() {
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kAgreeClick, std::static_pointer_cast<rt::Object>(shared_from_this()));
}
