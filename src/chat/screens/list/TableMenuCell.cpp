/*
 * Fills one conversation row and moves its front view over the button strip behind it.
 * setSessionModel clears the previous row's pictures and buttons, then builds the new ones and
 * sets the texts and badge; layoutSubviews later fits everything to the real bounds and cuts the
 * preview. Each pan callback shifts the front view by the newest distance, and the end of the drag
 * picks the open or closed position and reports it to the delegate. The row kind together with
 * isSubscriptionCell selects pictures, texts and buttons, so that flag has to be set before the
 * session.
 */
#include "chat/screens/list/TableMenuCell.h"

#include <chrono>
#include <cmath>

#include "chat/manager/ChatManager.h"
#include "common/photo/SVFZIconLoader.h"
#include "foundation/helpers/NSStringValidateNSString.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"

namespace {

// The cell that was panned last, shared by every cell: a drag of one cell
// closes another one left open.
std::weak_ptr<TableMenuCell>& lastPannedCell() {
  // Held weakly, so remembering a cell does not keep it alive; once it is destroyed, lock() gives
  // null and no other row needs closing.
  static std::weak_ptr<TableMenuCell> cell;
  return cell;
}

bool menuCellUsable(const std::string& text) {
  return NSStringValidateNSString::isAvailableNSString(rt::Json(text));
}

// The calendar day of a time in the device's zone, counted from 1970, so that
// "yesterday" holds across a month's or a year's end.
long long menuCellDay(double seconds) {
  const rt::Date date(seconds);
  // The offset is taken at the given time, not now, so a change of clock in between does not shift
  // the day. With an offset of 28800, second 72000 becomes 100800, which falls in day 1 although
  // it is still day 0 in UTC. floor also keeps times before 1970 in the right day.
  const double local = seconds + rt::TimeZone::defaultTimeZone().offsetAt(date);
  return static_cast<long long>(std::floor(local / 86400.0));
}

}  // namespace

std::shared_ptr<TableMenuCell> TableMenuCell::self() {
  // Works only once a shared_ptr owns the cell, which is why the setup that needs it sits in
  // initWithStyle and not in a constructor.
  return std::static_pointer_cast<TableMenuCell>(shared_from_this());
}

void TableMenuCell::initWithStyle(ui::TableViewCellStyle style,
                                  const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  cellView_ = ui::View::make<ui::View>(frame());
  // The handler belongs to a recognizer on the cell's own view; a strong capture there would let
  // the cell keep itself alive.
  std::weak_ptr<TableMenuCell> weak = self();
  auto pan = ui::GestureRecognizer::make<ui::PanGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& recognizer) {
        if (auto cell = weak.lock())
          cell->cellPanGes(static_cast<ui::PanGestureRecognizer&>(recognizer));
      });
  pan->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
  cellView_->addGestureRecognizer(pan);

  headImageView_ = ui::View::make<ui::ImageView>({10, 8, 47.5, 47.5});
  headImageView_->setBackgroundColor(ui::Color::clear());
  cellView_->addSubview(headImageView_);
  badgeView_ = ui::View::make<SVBadgeView>({39, 0, 28, 14});
  badgeView_->setHidden(true);  // until a count is set
  cellView_->addSubview(badgeView_);
  title_ = ui::View::make<ui::Label>({64.5, 8, 201, 25});
  title_->setFont(ui::Font::boldSystemFont(15));
  title_->setBackgroundColor(ui::Color::clear());
  cellView_->addSubview(title_);
  // Made without a frame: layoutSubviews derives it from the title and the avatar.
  contentText_ = ui::View::make<ui::Label>();
  contentText_->setFont(ui::Font::systemFont(13));
  contentText_->setTextColor(ui::Color::rgb255(116, 116, 116));
  contentText_->setBackgroundColor(ui::Color::clear());
  cellView_->addSubview(contentText_);
  lastDate_ = ui::View::make<ui::Label>({210, 8, 100, 21});
  lastDate_->setFont(ui::Font::systemFont(12));
  lastDate_->setTextColor(ui::Color::gray());
  lastDate_->setTextAlignment(ui::TextAlignment::Right);
  lastDate_->setBackgroundColor(ui::Color::clear());
  cellView_->addSubview(lastDate_);

  menuView_ = ui::View::make<ui::View>(ui::Rect::zero());
  // The strip goes in before the front view, so the front view covers it until it is dragged
  // aside.
  contentView()->addSubview(menuView_);
  contentView()->addSubview(cellView_);
  lineView_ = ui::View::make<ui::View>(ui::Rect::zero());
  lineView_->setBackgroundColor(ui::Color::rgb255(223, 223, 221));
  cellView_->addSubview(lineView_);
}

void TableMenuCell::setSessionModel(const std::shared_ptr<SessionHistory>& session) {
  // Stored first because layout reads it for the background and a button tap passes it on. The
  // clearing must come before the configuration, which only adds views: without it a reused cell
  // would collect a second set of buttons.
  sessionModel_ = session;
  clearCache();
  configWithCellFrame({0, 0, ui::Screen::mainScreen().bounds().size.width, kRowHeight}, session);
}

void TableMenuCell::loadAvatar(const std::string& url) {
  // The picture lands in a view of its own over the placeholder. clearCache
  // drops that view when the cell shows another row, and the loader holds it
  // weakly, so a picture that arrives late never reaches the new row.
  avatarImageView_ = ui::View::make<ui::ImageView>(headImageView_->bounds());
  avatarImageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                        ui::ViewAutoresizingFlexibleHeight);
  headImageView_->addSubview(avatarImageView_);
  SVFZIconLoader::getInstance()->loadIconUrl(url, avatarImageView_);
}

void TableMenuCell::configWithCellFrame(const ui::Rect& frame,
                                        const std::shared_ptr<SessionHistory>& session) {
  if (!session) return;
  configMenuFuncViewWithSessionType(session->sessionType, frame);
  setItemDataWithSession(session);
}

void TableMenuCell::clearCache() {
  // Both references have to go, this member and the one held by the parent view, before the
  // loader's weak one can lapse. The subview lists are copied because removal changes them during
  // the loop.
  avatarImageView_.reset();
  for (const auto& subview : std::vector(headImageView_->subviews()))
    subview->removeFromSuperview();
  for (const auto& subview : std::vector(menuView_->subviews())) {
    if (std::dynamic_pointer_cast<ui::Button>(subview)) subview->removeFromSuperview();
  }
}

void TableMenuCell::configMenuFuncViewWithSessionType(int sessionType, const ui::Rect& frame) {
  // This count also sets menuWidth(), and so how far the front view can travel: 80 points for kind
  // 7, 160 for the others.
  menuCnt_ = sessionType == 7 ? 1 : 2;
  const double height = frame.size.height;
  std::weak_ptr<TableMenuCell> weak = self();
  // The tag is what menuBtnClick hands to the delegate, so it names the action, not the position:
  // delete keeps tag 1 whether it stands at x 0 or at x 80.
  auto addButton = [&](int tag, const std::string& title, const ui::Color& color, double x) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, 0, kMenuButtonWidth, height});
    button->setTag(tag);
    button->setTitle(title, ui::ControlStateNormal);
    button->setBackgroundColor(color);
    button->addTarget(
        this,
        [weak](ui::Control& control) {
          if (auto cell = weak.lock()) cell->menuBtnClick(static_cast<const ui::Button&>(control));
        },
        ui::ControlEventTouchUpInside);
    menuView_->addSubview(button);
  };
  if (menuCnt_ == 1) {
    addButton(1, "删除", ui::Color::red(), 0);
  } else {
    addButton(0, sessionType == 6 ? "取消关注" : "更多", ui::Color::gray(), 0);
    addButton(1, "删除", ui::Color::red(), kMenuButtonWidth);
  }
  setNeedsLayout();
}

void TableMenuCell::setItemDataWithSession(const std::shared_ptr<SessionHistory>& session) {
  const int kind = session->sessionType;
  // Outside the subscription list, a kind 7 row is the folder entry: it gets a fixed title and
  // picture, a dot in place of a number, and a sender's name before the preview.
  const bool folder = kind == 7 && !isSubscriptionCell;
  const std::string id = std::to_string(session->userId);

  // Avatar.
  std::shared_ptr<ui::Image> avatar;
  // The order of the branches matters: kinds 8 and 9 get their own icons only when the session has
  // no usable avatar address. Kind 2 puts its picture in a subview and leaves avatar null, so the
  // setImage below does not keep the previous row's image.
  if (kind == 2) {
    auto discussion = ui::View::make<ui::ImageView>({0, 0, 47.5, 47.5});
    discussion->setImage(ui::Image::named("svfz_icon_header"));
    headImageView_->addSubview(discussion);
  } else if (kind == 1) {
    avatar = ui::Image::named("SVURContactListGroup_chat@2x");
  } else if (kind == 7 && isSubscriptionCell) {
    avatar = ui::Image::named("svfz_icon_header");
    loadAvatar(session->avatar);
  } else if (folder) {
    avatar = ui::Image::named("SVKPPubsub");
  } else if (menuCellUsable(session->avatar)) {
    // Ids from 70000001 to 79999999, both ends included, keep the fixed picture even though an
    // address is present; 70000000 would load its own.
    const bool teacher = session->userId >= 70000001 && session->userId <= 79999999;
    avatar = ui::Image::named(teacher ? "SVURContactListTeacher" : "svfz_icon_header");
    if (!teacher) loadAvatar(session->avatar);
  } else if (kind == 8) {
    avatar = ui::Image::named("yidongguangbo@2x");
  } else if (kind == 9) {
    avatar = ui::Image::named("homeNotice@2x");
  } else {
    avatar = ui::Image::named("svfz_icon_header");
  }
  headImageView_->setImage(avatar);

  // Badge: the folder shows a dot while a new subscription message is unseen.
  int count = session->unreadMsg;
  // For the folder, unreadMsg only says whether to ask: 5 unread messages become -1, the dot,
  // while one is unseen, and 0 otherwise.
  if (folder && count != 0) {
    count = chat::ChatManager::hasUnseenSubscriptionMessage() ? kBadgeDot : 0;
  }
  badgeView_->setCount(count);

  title_->setText(folder ? "订阅号" : (menuCellUsable(session->userName) ? session->userName : id));
  lastDate_->setText(getDate(static_cast<double>(session->modifyTime)));

  std::string preview;
  switch (session->contentType) {
    case 1:
      preview = "[图片]";
      break;
    case 2:
      preview = "[语音]";
      break;
    case 3:
      preview = "[视频]";
      break;
    case 13:
      preview = "[移动广播]" + session->msgContent;
      break;
    default:
      preview = session->msgContent;
      break;
  }
  // Rows inside the subscription list show the raw content, overriding the placeholders chosen
  // above.
  if (isSubscriptionCell) preview = session->msgContent;
  if (folder) {
    // With nobody signed in the comparison is against "", which never equals a number's text, so
    // the sender's name is used. A picture from a user named A reads "A:[图片]".
    const bool mine = CurrentUser::currentUserId().value_or("") == id;
    const std::string who =
        mine ? "我" : (menuCellUsable(session->userName) ? session->userName : id);
    preview = who + ":" + preview;
  }
  // The uncut text is kept so that each layout pass can cut it afresh for the current width;
  // cutting the label's own text again could never bring words back on a wider row.
  preview_ = std::move(preview);
  contentText_->setText(preview_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setNeedsLayout();
}

void TableMenuCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = bounds();
  // Any layout pass puts the front view back at rest, so an open cell reused for another row
  // appears closed. cellState_ is not touched here.
  cellView_->setFrame(b);
  lineView_->setFrame({0, b.size.height - 0.5, b.size.width, 0.5});
  menuView_->setFrame({b.size.width - menuWidth(), 0, menuWidth(), b.size.height});
  for (const auto& subview : menuView_->subviews()) {
    // Only the size changes; the x given when the button was made keeps the two side by side.
    ui::Rect f = subview->frame();
    f.size = {kMenuButtonWidth, b.size.height};
    subview->setFrame(f);
  }
  const bool pinned = sessionModel_ && sessionModel_->institutionId == 1;
  cellView_->setBackgroundColor(pinned ? ui::Color::rgb255(234, 240, 243)
                                       : ui::Color::whiteColor());
  const ui::Rect t = title_->frame();
  const ui::Rect head = headImageView_->frame();
  // The preview's bottom edge meets the avatar's: 8 + 47.5 - 15 gives y 40.5, and the width is 201
  // + 50 = 251.
  contentText_->setFrame(
      {t.origin.x, head.origin.y + head.size.height - 15, t.size.width + 50, 15});
  // A preview is the start of the last message: it ends in "…" where the
  // line does, rather than being cut by the label's frame.
  contentText_->setText(ui::TextMetrics::truncate(preview_, contentText_->font(), contentText_->bounds().size.width));
}

void TableMenuCell::menuBtnClick(const ui::Button& button) {
  if (auto delegate = menuActionDelegate.lock())
    delegate->menuChooseIndex(sessionModel_, static_cast<int>(button.tag()));
}

void TableMenuCell::setCellState(int state) {
  if (state != cellState_) cellState_ = state;
  // The delegate is told on each call, even when the state stays the same; any state but kOpen is
  // passed as null.
  if (auto delegate = menuActionDelegate.lock())
    delegate->setCellIOpen(state == kOpen ? self() : nullptr);
}

// The exact comparison holds because the opening slide and the clamp in cellPanGes both assign
// precisely -menuWidth().
bool TableMenuCell::restsOpen() const { return cellView_->frame().origin.x == -menuWidth(); }

void TableMenuCell::closeMenu() {
  auto front = cellView_;
  const ui::Rect rest = bounds();
  ui::View::animateWithDuration(kSlideSeconds, [front, rest] { front->setFrame(rest); });
}

// Runs for each stage of the drag. The position x is read before this call's movement is added, so
// the decision at the end rests on where the earlier steps left the front view.
void TableMenuCell::cellPanGes(ui::PanGestureRecognizer& pan) {
  auto last = lastPannedCell().lock();
  if (last && last.get() != this && last->restsOpen()) {
    auto front = last->cellView_;
    const ui::Rect rest = bounds();
    ui::View::animateWithDuration(kSlideSeconds, [front, rest] { front->setFrame(rest); });
  }
  const ui::Point t = pan.translationInView(contentView());
  const double width = menuWidth();
  const double x = cellView_->frame().origin.x;
  if (pan.state() == ui::GestureRecognizerState::Ended) {
    // At -29 the row slides shut, at -30 it opens fully.
    if (x > -kOpenThreshold) {
      closeMenu();
      setCellState(kClosed);
    } else if (x >= -width) {
      auto front = cellView_;
      ui::View::animateWithDuration(kSlideSeconds, [front, width] {
        ui::Rect f = front->frame();
        f.origin.x = -width;
        front->setFrame(f);
      });
      setCellState(kOpen);
    }
  }
  // A drag that starts on an open row without going left closes it at once; the state follows when
  // the drag ends.
  if (pan.state() == ui::GestureRecognizerState::Began && restsOpen() && t.x >= 0) closeMenu();

  ui::Point center = cellView_->center();
  center.x += t.x;
  cellView_->setCenter(center);
  ui::Rect f = cellView_->frame();
  f.origin.x = std::clamp(f.origin.x, -width, 0.0);
  cellView_->setFrame(f);
  // Zeroing the translation makes the next call report only the new distance; otherwise earlier
  // movement would be added again. With a 160-point strip, a front view at -150 moved by -20
  // reaches -170 and is clamped to -160.
  pan.setTranslation({0, 0}, contentView());
  // Recorded last, so the check at the top still sees the cell panned before this one.
  lastPannedCell() = self();
}

bool TableMenuCell::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
  if (!pan) return true;
  const ui::Point t = pan->translationInView(self());
  // Equal distances are refused too, which leaves a diagonal drag to the list's scrolling.
  return std::fabs(t.x) > std::fabs(t.y);
}

bool TableMenuCell::gestureRecognizer(ui::GestureRecognizer&, ui::GestureRecognizer&) {
  return false;
}

std::string TableMenuCell::getDate(double seconds) {
  // 1700000000000 becomes 1700000000 seconds. Plain seconds reach the limit only after the year
  // 5000, so the two units do not collide.
  if (seconds > 100000000000.0) seconds /= 1000;
  const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                             rt::Clock::shared().wallNow().time_since_epoch())
                                             .count());
  const double d = now - seconds;
  // Calendar days decide, not elapsed hours: a message from 23:50 read at 00:10 is 1200 seconds
  // old but one day apart, so it shows "昨天". A time on a future day gives a negative difference
  // and falls through to the date.
  const long long dayDifference = menuCellDay(now) - menuCellDay(seconds);
  if (d < 86400 && dayDifference == 0)
    return rt::DateFormatter("HH:mm").stringFromDate(rt::Date(seconds));
  if (d < 172800 && dayDifference == 1) return "昨天";
  if (d < 259200 && dayDifference == 2) return "前天";
  return rt::DateFormatter("MM-dd").stringFromDate(rt::Date(seconds));
}
