#include "relations/screens/legacy/SVVerifyCommitViewController.h"

#include <fmt/format.h>

#include <cmath>

#include "common/navigation/PersonalSpaceInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/screens/legacy/LegacyNoticeFields.h"

namespace {

const char* commitAgreeTitle(int type) {
  switch (type) {
    case 2: return "同意并加对方为好友";
    case 4: return "同意并加对方入班级";
    case 6: return "同意并加入该班级";
    case 8: return "同意并加对方为家人";
    case 16: return "同意入群";
    default: return nullptr;
  }
}

}  // namespace

SVVerifyCommitViewController::~SVVerifyCommitViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string SVVerifyCommitViewController::profileText(const rt::Json& profile, rt::Date now) {
  const rt::Json& sex = rt::valueForKey(profile, "sex");
  const std::string sexText = rt::stringValue(sex);
  const char* sexName = sexText == "0" ? "女" : sexText == "1" ? "男" : "其他";
  const rt::Date birthday = legacy_notice::dateFromMilliseconds(rt::valueForKey(profile, "birthday"));
  const int years = rt::Calendar().componentsBetween(birthday, now).year;
  return fmt::format("{}  {}岁", sexName, years);
}

void SVVerifyCommitViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  std::weak_ptr<SVVerifyCommitViewController> weak = self<SVVerifyCommitViewController>();
  rt::NotificationCenter::defaultCenter().addObserver(this, SVVerifyRequest::kFinishNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto screen = weak.lock()) screen->dataBaseChange();
                                                      });
  navigationItem()->setLeftBarButtonItem(
      ui::BarButtonItem::create("返回", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(true);
      }));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  scrollView_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  scrollView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrollView_);

  const rt::Json sender = notification_ ? legacy_notice::arrayElement(notification_->sendUserInfo, 0) : rt::Json();
  auto header = ui::Button::create(ui::RectMake(0, 36, screen.width(), 70));
  header->setBackgroundColor(ui::Color::whiteColor());
  header->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->showUserInfo();
  }, ui::ControlEventTouchUpInside);
  scrollView_->addSubview(header);
  auto avatar = ui::ImageView::create(ui::Image::named("svfz_icon_header"));
  avatar->setFrame(ui::RectMake(22, 12, 44, 44));
  avatar->layer().setCornerRadius(6);
  header->addSubview(avatar);
  nameLabel_ = ui::Label::create(ui::RectMake(86, 12, 170, 20));
  nameLabel_->setText(rt::stringValue(rt::valueForKey(sender, "userName")));
  header->addSubview(nameLabel_);
  profileLabel_ = ui::Label::create(ui::RectMake(86, 40, 170, 20));
  profileLabel_->setTextColor(ui::Color::gray());
  header->addSubview(profileLabel_);
  auto arrow = ui::ImageView::create(ui::Image::named("notification_turn.png"));
  arrow->setFrame(ui::RectMake(262, 21.5, 30, 27));
  header->addSubview(arrow);

  auto pane = ui::View::create(ui::RectMake(0, 106, screen.width(), 44));
  pane->setBackgroundColor(ui::Color::whiteColor());
  scrollView_->addSubview(pane);
  auto caption = ui::Label::create(ui::RectMake(22, 7, 59, 21));
  caption->setText("附加消息");
  caption->setFont(ui::Font::systemFont(14));
  caption->setTextColor(ui::Color::gray());
  pane->addSubview(caption);
  messageLabel_ = ui::Label::create(ui::RectMake(102, 7, 193, 21));
  messageLabel_->setFont(ui::Font::systemFont(14));
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  messageLabel_->setText(notification_ ? notification_->msgTitle.value_or("") : "");
  const double height = std::ceil(messageLabel_->sizeThatFits({193, 1e6}).height);
  messageLabel_->setFrame(ui::RectMake(102, 7, 193, height));
  const double grow = height > 35 ? height - 35 + 5 : 0;
  pane->setFrame(ui::RectMake(0, 106, screen.width(), 44 + grow));

  const int type = notification_ ? notification_->msgType : 0;
  agreeButton_ = ui::Button::create(ui::RectMake(10, 106 + 73 + grow, 300, 42));
  agreeButton_->setBackgroundImage(ui::Image::named("toongyi_normal@2x.png"), ui::ControlStateNormal);
  agreeButton_->setBackgroundImage(ui::Image::named("toongyi_push@2x"), ui::ControlStateHighlighted);
  agreeButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  if (const char* title = commitAgreeTitle(type)) agreeButton_->setTitle(title, ui::ControlStateNormal);
  agreeButton_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->commit(0);
  }, ui::ControlEventTouchUpInside);
  scrollView_->addSubview(agreeButton_);
  refuseButton_ = ui::Button::create(ui::RectMake(10, agreeButton_->frame().minY() + 53, 300, 42));
  refuseButton_->setBackgroundImage(ui::Image::named("osendbutton"), ui::ControlStateNormal);
  refuseButton_->setBackgroundImage(ui::Image::named("accounttuichu_push@2x.png"), ui::ControlStateHighlighted);
  refuseButton_->setTitle("拒绝", ui::ControlStateNormal);
  refuseButton_->setTitleColor(ui::Color::red(), ui::ControlStateNormal);
  refuseButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  refuseButton_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->commit(1);
  }, ui::ControlEventTouchUpInside);
  scrollView_->addSubview(refuseButton_);
  const bool answerable = commitAgreeTitle(type) != nullptr;
  agreeButton_->setHidden(!answerable);
  refuseButton_->setHidden(!answerable);
  if (refuseButton_->frame().maxY() > scrollView_->frame().height()) {
    scrollView_->setContentSize({screen.width(), refuseButton_->frame().maxY() + 100});
  }

  userID_ = rt::stringValue(rt::valueForKey(sender, "userId"));
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.fetchProfile(userID_, [weak](const rt::Json& profile) {
      auto page = weak.lock();
      if (page && profile.is_object()) page->profileLabel_->setText(profileText(profile));
    });
  });
  dataBaseChange();
}

void SVVerifyCommitViewController::showUserInfo() {
  // The profile page belongs to the me pages: made by its typed name, handed
  // the sender's id.
  auto page = ui::makeScreen(PersonalSpaceInputs::kScreen, [this](PersonalSpaceInputs& inputs) { inputs.userID = userID_; });
  if (!page) return;
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

void SVVerifyCommitViewController::commit(int choice) {
  if (!notification_) return;
  auto service = SVVerifyRequest::shareVerifyRequest();
  switch (notification_->msgType) {
    case 2:
    case 4:
    case 6:
    case 8: service->sendAgreeOrDisagreeRequestWithType(choice, notification_); break;
    case 16: service->sendRequestDealWithSVNotificationAgree(choice == 0, notification_); break;
    default: break;
  }
}

void SVVerifyCommitViewController::dataBaseChange() {
  if (!notification_) return;
  const int state = relations::RelationReads::olderNoticeState(notification_->autoID);
  if (state != 0 && state != 1) return;
  refuseButton_->setHidden(true);
  agreeButton_->setEnabled(false);
  agreeButton_->setTitle(state == 0 ? "已同意" : "已拒绝", ui::ControlStateNormal);
}
