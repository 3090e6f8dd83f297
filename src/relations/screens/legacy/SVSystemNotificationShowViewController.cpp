/*
 * Lays out a single notice once, top to bottom, when the view loads. Each frame is derived from
 * the one above it, so the message must be measured before the time label and the scroll extent
 * can be placed. The text comes from the stored strings, which are read only here, so they have to
 * be set before the view loads.
 */
#include "relations/screens/legacy/SVSystemNotificationShowViewController.h"

#include <cmath>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

void SVSystemNotificationShowViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setBackgroundColor(ui::Color::whiteColor());
  backGroundScrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  backGroundScrollView_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(backGroundScrollView_);

  avatarImageView_ = ui::ImageView::create(ui::Image::named("notification_systemNotification"));
  avatarImageView_->setFrame(ui::RectMake(10, 10, 44, 44));
  backGroundScrollView_->addSubview(avatarImageView_);

  messageLabel_ = ui::Label::create(ui::RectMake(64, 10, screen.width() - 74, 20));
  messageLabel_->setFont(ui::Font::systemFont(15));
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  messageLabel_->setText(message_);
  // The text and font must already be set, since they decide the height. The 1e6 stands for
  // unlimited height, so only the width limits the text: 246 points on a 320-point screen.
  const double needed = std::ceil(messageLabel_->sizeThatFits({messageLabel_->frame().width(), 1e6}).height);
  ui::Rect frame = messageLabel_->frame();
  frame.size.height = needed + 5;
  messageLabel_->setFrame(frame);
  backGroundScrollView_->addSubview(messageLabel_);

  // A measured height of 36 gives a 41-point label ending at 51, so the time starts at 61, ends at
  // 81, and the content is 101 high.
  messageLabelTimes_ = ui::Label::create(ui::RectMake(64, frame.maxY() + 10, screen.width() - 74, 20));
  messageLabelTimes_->setFont(ui::Font::systemFont(13));
  messageLabelTimes_->setTextColor(ui::Color::gray());
  messageLabelTimes_->setText(messageTiems_);
  backGroundScrollView_->addSubview(messageLabelTimes_);
  backGroundScrollView_->setContentSize({screen.width(), messageLabelTimes_->frame().maxY() + 20});
}
