/*
 * Shows the discover list and keeps its badges in step with the new-item poller and the notice
 * store. init builds the badge views once and subscribes to both notifications; the handlers
 * change only those views, never the table. cellForRowAtIndexPath then places the same views into
 * whichever cell currently shows their row. Row titles, icons, badges and target screens are all
 * tied together by section and row position, so a change to the list's order has to be made in
 * each of those places.
 */
#include "friendzone/screens/SVFDFindViewController.h"

#include "common/navigation/ClassCircleInputs.h"
#include "common/navigation/HotTopicsInputs.h"
#include "common/navigation/QRScannerInputs.h"
#include "common/navigation/ShakeScreenInputs.h"
#include "common/photo/SVFZIconLoader.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "friendzone/poll/SVFDNewMessage.h"
#include "friendzone/screens/timeline/TimelineInputs.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// Rows of all sections share this identifier, so a cell that held badges can come back for a row
// that has none.
constexpr const char* kFindCellIdentifier = "cell";
constexpr const char* kAvatarPlaceholder = "svfz_icon_header";

std::shared_ptr<ui::ImageView> makeDot() {
  // The dot covers x 285 to 293 and y 2 to 10, so its centre is (289, 6), the top right corner of
  // the avatar made below (257 + 32 = 289, top 6). Moving one means moving the other. A radius of
  // 4 on an 8-point square makes it round.
  auto dot = ui::View::make<ui::ImageView>(ui::RectMake(289 - 4, 6 - 4, 8, 8));
  dot->setBackgroundColor(ui::Color::red());
  dot->layer().setCornerRadius(4);
  dot->setClipsToBounds(true);
  dot->setHidden(true);
  return dot;
}

std::shared_ptr<ui::ImageView> makeAvatar() {
  auto avatar = ui::View::make<ui::ImageView>(ui::RectMake(257, 6, 32, 32));
  avatar->setHidden(true);
  return avatar;
}

// Puts `views` into the cell when it shows their row, takes them out of a
// reused cell of another row.
void placeInCell(ui::TableViewCell& cell, bool theirRow, const std::vector<std::shared_ptr<ui::View>>& views) {
  for (const auto& view : views) {
    if (theirRow) {
      cell.contentView()->addSubview(view);
    } else if (view->superview() == cell.contentView()) {
      // The badge is removed only if it sits in this very cell. It may already have moved to
      // another cell that now shows its row, and preparing an unrelated cell must not take it away
      // from there.
      view->removeFromSuperview();
    }
  }
}

}  // namespace

// Must keep the same shape as imageList, since both are read with the same section and row through
// at(), which throws when an entry is missing. screenForRow and the badge placement also depend on
// these positions.
const std::vector<std::vector<std::string>>& SVFDFindViewController::arrayList() {
  static const std::vector<std::vector<std::string>> titles{
      {kFriendZoneTitle}, {kClassCircleTitle, "热门话题"}, {"摇一摇", "扫一扫"}};
  return titles;
}

const std::vector<std::vector<std::string>>& SVFDFindViewController::imageList() {
  static const std::vector<std::vector<std::string>> names{{"svfdpyq"}, {"svfdbj", "svfdrmht"}, {"svfdyyy", "svfdss"}};
  return names;
}

// Both observers were added with this object as their key, so one call removes them.
SVFDFindViewController::~SVFDFindViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVFDFindViewController::init() {
  SVUIViewController::init();
  labNewComment_ = ui::Label::create(ui::RectMake(136, 10, 20, 20));
  labNewComment_->setBackgroundColor(ui::Color::red());
  labNewComment_->layer().setCornerRadius(9);
  labNewComment_->setClipsToBounds(true);
  labNewComment_->setTextColor(ui::Color::whiteColor());
  labNewComment_->setFont(ui::Font::systemFont(12));
  labNewComment_->setTextAlignment(ui::TextAlignment::Center);
  labNewComment_->setHidden(true);
  fzCircle_ = makeDot();
  czCircle_ = makeDot();
  fzlastUserIcon_ = makeAvatar();
  czlastUserIcon_ = makeAvatar();

  // The handlers hold the screen weakly; a strong pointer would let the notification center keep
  // it alive, and the destructor that unsubscribes would not run.
  std::weak_ptr<SVFDFindViewController> weak = self<SVFDFindViewController>();
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, SVFDNewMessage::kNewItemsNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->onFriendZoneNewMsg();
  });
  center.addObserver(this, SVFDNewMsgNotify::kNewCommentNotification, nullptr, [weak](const rt::Notification& note) {
    // The count is taken out of the notification here, so the queued block carries a plain number.
    // The block locks the screen again because it may be gone by the time the main queue gets to
    // it.
    const int count = static_cast<int>(rt::intValue(note.userInfo));
    rt::mainQueue()->async([weak, count] {
      if (auto screen = weak.lock()) screen->fzNewMsgNotify(count);
    });
  });
}

void SVFDFindViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVFDFindViewController>();
  if (!title().empty()) setBarTitle(title());
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The table starts 64 points down and is shortened by the same amount, so it ends at the
  // screen's bottom edge: a height of 568 gives a table of 504.
  fdTableView_ = ui::TableView::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64), ui::TableViewStyle::Grouped);
  fdTableView_->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  fdTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  fdTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(fdTableView_);
  fdTableView_->reloadData();
}

void SVFDFindViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // With nobody signed in, neither the notice store nor the poller is read, and the badges stay as
  // they were.
  if (!CurrentUser::currentUserId()) return;
  fzNewMsgNotify(SVFDNewMsgNotify::getInstance()->unReadCount());
  onFriendZoneNewMsg();
}

void SVFDFindViewController::fzNewMsgNotify(int count) {
  if (!labNewComment_) return;
  labNewComment_->setHidden(count < 1);
  // The text changes only for a count that is shown: 3 gives "3", while 0 hides the label and
  // leaves its old text behind.
  if (count >= 1) labNewComment_->setText(std::to_string(count));
}

void SVFDFindViewController::onFriendZoneNewMsg() {
  auto poller = SVFDNewMessage::getInstance();
  fzCircle_->setHidden(poller->fzNewMsg() == 0);
  czCircle_->setHidden(poller->czNewMsg() == 0);
  if (poller->fzNewMsg() != 0) {
    fzlastUserIcon_->setHidden(false);
    // The placeholder goes in first, so the row has a picture while the avatar loads, and keeps it
    // when the poster is unknown or has no avatar. It also replaces the picture of an earlier
    // poster.
    fzlastUserIcon_->setImage(ui::Image::named(kAvatarPlaceholder));
    // The reply names the poster only by id, so the avatar has to be looked up. An id that reads
    // as 0 skips the lookup.
    const long long poster = rt::longLongValue(poller->fzlastUserId());
    const auto avatar = poster != 0 ? SVFZParseController::getUserInfoByUserId(poster).avatar : std::nullopt;
    if (avatar && !avatar->empty()) SVFZIconLoader::getInstance()->loadIconUrl(*avatar, fzlastUserIcon_);
  } else {
    fzlastUserIcon_->setHidden(true);
  }
  if (poller->czNewMsg() != 0) {
    czlastUserIcon_->setHidden(false);
    czlastUserIcon_->setImage(ui::Image::named(kAvatarPlaceholder));
    // Here the reply carried the avatar's address itself, so no user lookup is needed.
    const auto avatar = poller->czlastUserAvatar();
    if (avatar && !avatar->empty()) SVFZIconLoader::getInstance()->loadIconUrl(*avatar, czlastUserIcon_);
  } else {
    czlastUserIcon_->setHidden(true);
  }
}

int SVFDFindViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(arrayList().size());
}

int SVFDFindViewController::numberOfRowsInSection(ui::TableView&, int section) {
  // A section outside the list has no rows, which keeps the index below in range.
  if (section < 0 || section >= static_cast<int>(arrayList().size())) return 0;
  return static_cast<int>(arrayList()[static_cast<std::size_t>(section)].size());
}

std::optional<double> SVFDFindViewController::heightForHeaderInSection(ui::TableView&, int) { return 15; }

std::optional<double> SVFDFindViewController::heightForFooterInSection(ui::TableView&, int) { return 5; }

std::shared_ptr<ui::TableViewCell> SVFDFindViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kFindCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kFindCellIdentifier);
  const auto section = static_cast<std::size_t>(indexPath.section);
  const auto row = static_cast<std::size_t>(indexPath.row);
  cell->textLabel()->setText(arrayList().at(section).at(row));
  cell->textLabel()->setFont(ui::Font::boldSystemFont(17));
  cell->imageView()->setImage(ui::Image::named(imageList().at(section).at(row)));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  // A reused cell keeps no dot, avatar or count of another row.
  placeInCell(*cell, section == 0 && row == 0, {fzlastUserIcon_, fzCircle_, labNewComment_});
  placeInCell(*cell, section == 1 && row == 0, {czlastUserIcon_, czCircle_});
  return cell;
}

std::shared_ptr<ui::ViewController> SVFDFindViewController::screenForRow(const ui::IndexPath& indexPath) const {
  switch (indexPath.section) {
    case 0:
      return ui::makeScreen(TimelineInputs::kScreen);
    case 1:
      if (indexPath.row == 0) {
        auto feed = ui::makeScreen(ClassCircleInputs::kScreen, [](ClassCircleInputs& in) {
          in.type = kClassCircleType;
          in.title = kClassCircleTitle;
        });
        // makeScreen may give no screen, so the title is set only on a real one;
        // didSelectRowAtIndexPath makes the same check before pushing.
        if (feed) feed->setTitle(kClassCircleTitle);
        return feed;
      }
      return ui::makeScreen(HotTopicsInputs::kScreen);
    case 2:
      return indexPath.row == 0 ? ui::makeScreen(ShakeScreenInputs::kScreen) : ui::makeScreen(QRScannerInputs::kScanner);
    default:
      return nullptr;
  }
}

void SVFDFindViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  setTitle(kTitle);
  auto screen = screenForRow(indexPath);
  // Opening the friend zone or the class circle has seen what was new there.
  if (indexPath.section == 0 || (indexPath.section == 1 && indexPath.row == 0)) {
    // With 2 friend-zone items and 1 class item, opening the friend zone posts 1: this screen's
    // observer then hides the first dot and keeps the second. The counter must be set to 0 before
    // posting, because that observer reads the poller and ignores the number sent. The hot topics
    // row clears nothing.
    auto poller = SVFDNewMessage::getInstance();
    if (indexPath.section == 0)
      poller->setFzNewMsg(0);
    else
      poller->setCzNewMsg(0);
    rt::NotificationCenter::defaultCenter().postNotificationName(SVFDNewMessage::kNewItemsNotification, nullptr,
                                                                 poller->fzNewMsg() + poller->czNewMsg());
  }
  if (auto navigation = navigationController(); screen && navigation) {
    // Set before the push, so that the navigation controller finds it when it brings the screen
    // in.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
  }
}
