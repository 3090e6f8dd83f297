/*
 * Lays out the head of a personal page and fills it in two independent steps, setItems for the
 * profile and setRoomItems for the tab counts, in either order. Count labels are not kept as
 * fields: countLabel finds them again through their tags, and changeRoonCount reads the shown text
 * back as its number. Avatar, QR button and tabs all report through touched, which passes the tag
 * on to onTouch.
 */
#include "me/screens/space/SVMeInfoHeaderView.h"

#include <cstdlib>
#include <vector>

#include "common/photo/SVFZPhotoView.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SpaceText.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"

// This overload has to run before any setter or countLabel, since they dereference views that are
// created here. The inherited initWithFrame with a frame alone does not create them.
void SVMeInfoHeaderView::initWithFrame(const ui::Rect& frame, bool ownPage) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  const double width = frame.width();
  // The white area ends 20 points above the frame's bottom, which leaves a strip of the grey
  // background as a gap to what follows.
  bgView_ = ui::View::create(ui::RectMake(0, 0, width, frame.height() - 20));
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(bgView_);

  auto banner = ui::ImageView::create(ui::Image::named("classzone_personal_pic@2x"));
  banner->setFrame(ui::RectMake(0, 0, width, 95));
  bgView_->addSubview(banner);

  // The touch closures hold the header weakly, because the header owns the views that own the
  // closures and a strong pointer would form a cycle.
  std::weak_ptr<SVMeInfoHeaderView> weak = std::static_pointer_cast<SVMeInfoHeaderView>(shared_from_this());
  avatarView_ = ui::View::make<SVFZPhotoView>(ui::RectMake(10, 75, 57, 57));
  avatarView_->layer().setCornerRadius(9);
  avatarView_->setClipsToBounds(true);
  avatarView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  avatarView_->setImage(ui::Image::named("classzone_headImage_placeholder_big@2x"), false);
  avatarView_->setUserInteractionEnabled(true);
  avatarView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto header = weak.lock()) header->touched(kAvatarTag);
      }));
  bgView_->addSubview(avatarView_);

  nameLabel_ = ui::Label::create(ui::RectMake(77, 97, 180, 17));
  nameLabel_->setFont(ui::Font::boldSystemFont(15));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(nameLabel_);
  contextLabel_ = ui::Label::create(ui::RectMake(77, 114, 230, 16));
  contextLabel_->setFont(ui::Font::systemFont(13));
  contextLabel_->setTextColor(ui::Color::rgb255(138, 138, 138));
  contextLabel_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(contextLabel_);

  auto qr = ui::Button::create(ui::RectMake(270, 100, 24, 24));
  qr->setImage(ui::Image::named("classzone_erweima_normal@2x.png"), ui::ControlStateNormal);
  qr->setImage(ui::Image::named("classzone_erweima_push@2x.png"), ui::ControlStateHighlighted);
  qr->setTag(kQRTag);
  qr->addTarget(this, [weak](ui::Control&) {
    if (auto header = weak.lock()) header->touched(kQRTag);
  }, ui::ControlEventTouchUpInside);
  bgView_->addSubview(qr);

  // The order is an index contract: setRoomItems writes to tabs 1, 2 and 3, and changeRoonCount to
  // tab 3. A new tab belongs at the end, or those numbers must change too.
  std::vector<std::string> titles{"说说", "日志", "相册", "留言"};
  if (ownPage) titles.push_back("班级");
  tabCount_ = static_cast<int>(titles.size());
  // Computed after the optional fifth title is added, so the tabs fill the row exactly: a width of
  // 320 gives 80 each for four tabs and 64 each for five.
  const double tabWidth = width / static_cast<double>(titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    const bool last = i + 1 == titles.size();
    const long tag = kTabTag + static_cast<long>(i);
    auto tab = ui::Button::create(ui::RectMake(static_cast<double>(i) * tabWidth, 142, tabWidth, 45));
    // Only the last tab takes the "right" pictures; with five tabs that is index 4, with four it
    // is index 3.
    tab->setBackgroundImage(ui::Image::named(last ? "right_normal.png" : "left_normal.png")->stretchableImage(5, 5),
                            ui::ControlStateNormal);
    tab->setBackgroundImage(ui::Image::named(last ? "right_push.png" : "left_push.png")->stretchableImage(5, 5),
                            ui::ControlStateHighlighted);
    tab->setTag(tag);
    auto title = ui::Label::create(ui::RectMake(0, 20, tabWidth, 25));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystemFont(14));
    title->setBackgroundColor(ui::Color::clear());
    title->setText(titles[i]);
    tab->addSubview(title);
    auto count = ui::Label::create(ui::RectMake(0, 5, tabWidth, 20));
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setFont(ui::Font::boldSystemFont(11));
    count->setTextColor(ui::Color::rgb255(47, 92, 183));
    count->setBackgroundColor(ui::Color::clear());
    count->setText("-");
    // Tab 2, for example, gets button tag 112 and count tag 12, the pair that countLabel(2) looks
    // up.
    count->setTag(kCountTag + static_cast<long>(i));
    tab->addSubview(count);
    tab->addTarget(this, [weak, tag](ui::Control&) {
      if (auto header = weak.lock()) header->touched(tag);
    }, ui::ControlEventTouchUpInside);
    bgView_->addSubview(tab);
  }
}

void SVMeInfoHeaderView::touched(long tag) {
  if (onTouch) onTouch(tag);
}

// Looks for the tab's button first and then for the count inside it. The answer is null for an
// index without a tab, such as 4 on another user's page, so callers must check it.
std::shared_ptr<ui::Label> SVMeInfoHeaderView::countLabel(int tab) const {
  auto button = bgView_->viewWithTag(kTabTag + tab);
  if (!button) return nullptr;
  return std::dynamic_pointer_cast<ui::Label>(button->viewWithTag(kCountTag + tab));
}

std::string SVMeInfoHeaderView::tobirthday(const std::string& millis) {
  // A profile without a birthday shows none, not the first day of 1970.
  const long long value = std::atoll(millis.c_str());
  // atoll also gives 0 for empty or non-numeric text, so those end here as well.
  if (value == 0) return std::string();
  // The integer division drops the milliseconds before the conversion: 631152000999 becomes
  // 631152000 seconds.
  return rt::DateFormatter("yyyy.MM.dd").stringFromDate(rt::Date(static_cast<double>(value / 1000)));
}

void SVMeInfoHeaderView::setItems(const SVModelMeInfo& profile) {
  nameLabel_->setText(me::fieldText(profile.realName));
  // An absent sex is treated like 0, and the presence test must stay first because the value is
  // dereferenced after it.
  const bool male = profile.sex && rt::intValue(*profile.sex) != 0;
  // The std::string wrapper is needed, as two plain literals cannot be joined with +. The double
  // spaces stay even when the birthday is empty.
  contextLabel_->setText(std::string(male ? "男" : "女") + "  " + tobirthday(me::fieldText(profile.birthday)) + "  " +
                         me::fieldText(profile.connAddress));
  const std::string avatar = me::fieldText(profile.avatar);
  // Without an avatar address the current picture stays, which is the placeholder on a fresh
  // header.
  if (!avatar.empty()) avatarView_->setImageURLForURL(avatar);
}

void SVMeInfoHeaderView::setRoomItems(const SVModelRoomInfo& room) {
  // The pairs point into `room` rather than copying its fields, which is fine as long as they are
  // used only within this call.
  const std::pair<int, const SVField*> counts[] = {{1, &room.blogCount}, {2, &room.albumCount}, {3, &room.msgCount}};
  for (const auto& [tab, field] : counts) {
    auto label = countLabel(tab);
    // *field asks whether the count is present and **field reads it. An absent count leaves the
    // label as it is instead of showing 0.
    if (label && *field) label->setText(std::to_string(rt::intValue(**field)));
  }
}

void SVMeInfoHeaderView::changeRoonCount() {
  auto label = countLabel(3);
  if (!label) return;
  // A shown "7" becomes "8", and "-" becomes "1" because atoi reads it as 0.
  label->setText(std::to_string(std::atoi(label->text().c_str()) + 1));
}
