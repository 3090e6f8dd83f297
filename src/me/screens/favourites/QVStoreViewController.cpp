/*
 * Shows the user's favourites as two tables on one screen, a grid of pictures and a list of
 * recordings, with a switch in the title bar choosing the visible one. loadMyData() copies both
 * lists from the favourites manager, and the tables, the taps and the alerts then work on these
 * copies by position. Deletions and sends wait for an alert: the position is stored first, and
 * alertViewClickedButtonAtIndex() acts on it later, checking it against the list again. A row
 * title being edited must be closed through endTitleEditing() before the list, the mode or the
 * played row changes.
 */
#include "me/screens/favourites/QVStoreViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/navigation/DrawingReplayInputs.h"
#include "common/navigation/NavBarButtonItem.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "me/screens/favourites/QVPicImageView.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Screen.h"

namespace {

// The squares of a row are tagged 100, 101 and 102, away from the default tag 0 that other views
// carry.
constexpr long kSquareTagBase = 100;
// With squares 96 wide the columns cover 5 to 101, 111 to 207 and 218 to 314 of the 320 points.
constexpr double kSquareX[QVStoreViewController::kColumns] = {5, 111, 218};

std::shared_ptr<me::FavouritesManager> favourites() { return me::FavouritesManager::current(); }

}  // namespace

// Observes from construction on, so a change may arrive before the view is loaded. That is why the
// tables are tested for null and showList(), which uses them unchecked, waits for the view.
QVStoreViewController::QVStoreViewController() {
  rt::NotificationCenter::defaultCenter().addObserver(this, kChangeNotification, nullptr, [this](const rt::Notification&) {
    loadMyData();
    if (pictureTable_) pictureTable_->reloadData();
    if (recordingTable_) recordingTable_->reloadData();
    if (isViewLoaded()) showList();
  });
}

// The observers capture a bare this, so they must be removed before the object goes. The tables
// are shared and may outlive the screen, so their links back to it are cut as well.
QVStoreViewController::~QVStoreViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  for (const auto& table : {pictureTable_, recordingTable_}) {
    if (!table) continue;
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
}

void QVStoreViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<QVStoreViewController>();
  // The closures stored in the bar item and the switch buttons hold this weak pointer: the screen
  // owns those controls, and a strong one would form a cycle.
  std::weak_ptr<QVStoreViewController> weak = self;
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle("收藏夹");
  setBarLeftTarget(self, &QVStoreViewController::popBack);
  rightItem_ = NavBarButtonItem::rightItemWithTarget([weak] {
    if (auto screen = weak.lock()) screen->rightButtonClick();
  }, "编辑");
  auto barItem = ui::BarButtonItem::create();
  barItem->initWithCustomView(rightItem_->leftBtn());
  navigationItem()->setRightBarButtonItem(barItem);
  rightTitle_ = "编辑";

  auto switchView = ui::View::create(ui::RectMake(0, 0, 130, 35));
  int half = 0;
  for (auto* button : {&pictureSwitch_, &recordingSwitch_}) {
    // Read before half++ in the next statement: the first button gets x 0 and pictures, the second
    // x 65 and recordings.
    const bool recordings = half == 1;
    *button = ui::Button::create(ui::RectMake(65.0 * half++, 0, 65, 35));
    (*button)->setTitle(recordings ? "视频" : "图片", ui::ControlStateNormal);
    (*button)->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    (*button)->titleLabel()->setFont(ui::Font::systemFont(13));
    (*button)->setBackgroundColor(ui::Color::whiteColor());
    (*button)->addTarget(this, [weak, recordings](ui::Control&) {
      if (auto screen = weak.lock()) screen->switchAction(recordings);
    }, ui::ControlEventTouchUpInside);
    switchView->addSubview(*button);
  }
  navigationItem()->setTitleView(switchView);

  selected_.clear();
  pictureEditing_ = false;
  // The lists are loaded before the tables get their data source, so the first row counts already
  // match the data.
  loadMyData();
  const double height = ui::Screen::mainScreen().bounds().height();
  for (auto* table : {&pictureTable_, &recordingTable_}) {
    *table = ui::TableView::create(ui::RectMake(0, 64, 320, height - 64), ui::TableViewStyle::Plain);
    (*table)->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    (*table)->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    (*table)->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(*table);
  }
  // Picture rows are not selectable, because a tap belongs to a single square and arrives as a
  // notification.
  pictureTable_->setAllowsSelection(false);
  nothingView_ = ui::ImageView::create(ui::Image::named("nothing.png"));
  // Centres the empty notice in the table area: on a screen 568 points high, y is 64 + 252 = 316.
  nothingView_->setCenter(ui::PointMake(160, 64 + (height - 64) / 2));
  view()->addSubview(nothingView_);

  rt::NotificationCenter::defaultCenter().addObserver(
      this, QVPicImageView::kTapNotification, nullptr, [this](const rt::Notification& note) {
        auto square = std::dynamic_pointer_cast<QVPicImageView>(note.object);
        // The observer is not tied to a sender, so squares of another favourites screen are heard
        // too; just those inside this screen's picture table count.
        if (square && pictureTable_ && square->isDescendantOfView(pictureTable_)) picImageViewTap(*square);
      });
  // Comes last, because it touches the buttons, both tables and the empty notice.
  switchAction(false);
}

void QVStoreViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  auto navigation = navigationController();
  if (!navigation) return;
  auto replay = replay_.lock();
  // While a replay still lies over this view the bar stays hidden; once it has been removed or
  // destroyed, the bar returns.
  navigation->setNavigationBarHidden(replay && replay->superview() == view(), false);
}

void QVStoreViewController::popBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Replaces both lists, with empty ones when there is no manager. Selected positions past the new
// end are dropped: with four pictures left, 4 and above go while 0 to 3 stay selected.
void QVStoreViewController::loadMyData() {
  auto manager = favourites();
  pictures_ = manager ? manager->pictures() : std::vector<std::shared_ptr<Favorite>>{};
  recordings_ = manager ? manager->recordings() : std::vector<std::shared_ptr<Favorite>>{};
  std::erase_if(selected_, [&](int position) { return position >= static_cast<int>(pictures_.size()); });
}

std::shared_ptr<ui::Button> QVStoreViewController::rightButton() const {
  return rightItem_ ? rightItem_->leftBtn() : nullptr;
}

void QVStoreViewController::setRightTitle(const std::string& title) {
  rightTitle_ = title;
  if (rightItem_) rightItem_->setTitle(title);
}

// Needs the loaded view. The empty notice follows the visible list, so it must be refreshed after
// each switch, reload or deletion.
void QVStoreViewController::showList() {
  pictureTable_->setHidden(showsRecordings_);
  recordingTable_->setHidden(!showsRecordings_);
  const bool empty = showsRecordings_ ? recordings_.empty() : pictures_.empty();
  nothingView_->setHidden(!empty);
}

std::string QVStoreViewController::IntTimeToStr(int seconds) { return me::FavouritesManager::durationText(seconds); }

// --- The switch and the right button -------------------------------------------------------

void QVStoreViewController::switchAction(bool recordings) {
  // An empty title under edit blocks the switch: the notice is shown and the current list stays.
  if (!endTitleEditing()) return;
  showsRecordings_ = recordings;
  pictureSwitch_->setSelected(!recordings);
  recordingSwitch_->setSelected(recordings);
  pictureSwitch_->setBackgroundColor(recordings ? ui::Color::whiteColor() : ui::Color::lightGray());
  recordingSwitch_->setBackgroundColor(recordings ? ui::Color::lightGray() : ui::Color::whiteColor());
  setRightTitle(recordings && recordingEditing_ ? "完成" : "编辑");
  // The two lists keep separate edit modes, so the button's title is worked out again whenever the
  // list changes.
  if (!recordings && pictureEditing_) setRightTitle("删除");
  showList();
}

void QVStoreViewController::rightButtonClick() {
  if (showsRecordings_)
    videoEditButtonClick();
  else
    picEditButtonClick();
}

// The first press starts selecting, the second ends it. With nothing selected the second press
// just restores the grid; otherwise it asks for confirmation, and the alert's handler clears the
// selection and reloads the table.
void QVStoreViewController::picEditButtonClick() {
  if (!pictureEditing_) {
    pictureEditing_ = true;
    selected_.clear();
    setRightTitle("删除");
    pictureTable_->reloadData();
    return;
  }
  // Edit mode ends before the alert appears, but selected_ is kept, since confirmPictureDeletion()
  // reads it.
  pictureEditing_ = false;
  if (selected_.empty()) {
    setRightTitle("编辑");
    pictureTable_->reloadData();
    return;
  }
  showAlert("提示", fmt::format("确定要删除这{}张图片吗？", selected_.size()), kDeletePictures, "取消", "确定");
}

void QVStoreViewController::videoEditButtonClick() {
  // Leaving or entering edit mode first closes a title under edit, and is refused while that title
  // is empty.
  if (!endTitleEditing()) return;
  recordingEditing_ = !recordingEditing_;
  setRightTitle(recordingEditing_ ? "完成" : "编辑");
  recordingTable_->setEditing(recordingEditing_, true);
}

// --- Pictures ------------------------------------------------------------------------------

std::shared_ptr<QVPicImageView> QVStoreViewController::pictureViewAt(int position) {
  // Finds the square for a list position: with three columns, position 7 is row 2, column 1, tag
  // 101. The result is null when the table has no cell for that row.
  if (!pictureTable_ || position < 0) return nullptr;
  auto cell = pictureTable_->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(position / kColumns, 0));
  if (!cell) return nullptr;
  return std::dynamic_pointer_cast<QVPicImageView>(
      cell->contentView()->viewWithTag(kSquareTagBase + position % kColumns));
}

void QVStoreViewController::picImageViewTap(QVPicImageView& square) {
  const int position = square.position();
  // The square carries the position it was given when its cell was filled, and the list may have
  // become shorter since.
  if (position < 0 || position >= static_cast<int>(pictures_.size())) return;
  if (pictureEditing_) {
    square.elect();
    // The square flips its own mark first, and selected_ then copies the outcome, so the two
    // cannot drift apart.
    if (square.isElected())
      selected_.insert(position);
    else
      selected_.erase(position);
    return;
  }
  if (type == kBrowse) {
    openBrowser(position);
  } else if (type == kSendToChat) {
    // Remembered for the alert's handler, which sends the picture after confirmation.
    sendPosition_ = position;
    showAlert("", "确定将该内容发送到当前聊天？", kSendPicture, "取消", "确认");
  }
}

void QVStoreViewController::openBrowser(int position) {
  const std::string documents = rt::Home::shared().documents().string();
  std::vector<std::shared_ptr<SVIMGPhoto>> photos;
  photos.reserve(pictures_.size());
  for (int i = 0; i < static_cast<int>(pictures_.size()); ++i) {
    auto photo = std::make_shared<SVIMGPhoto>();
    const std::string stored = pictures_[static_cast<size_t>(i)]->filePath.value_or("");
    photo->localImg = me::FavouritesManager::resolvedPath(stored);
    photo->index = i;
    // Pictures whose row has no cell go to the browser without a source view.
    if (auto square = pictureViewAt(i)) photo->setSrcImageView(square);
    photos.push_back(photo);
  }
  auto browser = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser->setPhotos(photos);
  browser->setCurrentPhotoIndex(static_cast<unsigned>(position));
  browser->show(0);
}

void QVStoreViewController::confirmPictureDeletion() {
  // The favourites are gathered before the manager is called, as selected_ holds positions and not
  // the rows themselves.
  std::vector<std::shared_ptr<Favorite>> doomed;
  for (int position : selected_) {
    if (position < static_cast<int>(pictures_.size())) doomed.push_back(pictures_[static_cast<size_t>(position)]);
  }
  auto manager = favourites();
  // The local list changes after the manager reports success; on failure it stays whole and an
  // error is shown. The caller clears selected_ and reloads the table.
  if (manager && manager->remove(doomed)) {
    // Highest first, so the lower positions stay valid.
    for (auto it = selected_.rbegin(); it != selected_.rend(); ++it) {
      // With A B C D and positions 1 and 3 selected, removing 3 and then 1 leaves A C. In the
      // opposite order, position 3 would lie past the end.
      if (*it < static_cast<int>(pictures_.size())) pictures_.erase(pictures_.begin() + *it);
    }
  } else {
    showErrorWithTitle("删除失败", true);
  }
}

// --- Recordings ----------------------------------------------------------------------------

void QVStoreViewController::playRecording(const Favorite& favourite) {
  // The replay view is created by its registered name and reached through two casts of the same
  // object: as a view for the layout and as its inputs interface for the path. If the class is
  // missing or lacks either side, nothing happens and the navigation bar stays visible.
  auto made = rt::ClassRegistry::shared().create(DrawingReplayInputs::kClassName);
  auto replayView = std::dynamic_pointer_cast<ui::View>(made);
  auto* replay = dynamic_cast<DrawingReplayInputs*>(made.get());
  if (!replayView || !replay) return;
  const std::string path = me::FavouritesManager::recordingPlayPath(favourite.filePath.value_or(""));
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  replay->initWithBool(true, path, "", -1);
  replayView->setFrame(ui::RectMake(0, 0, 320, ui::Screen::mainScreen().bounds().height()));
  replay->preview(path);
  view()->addSubview(replayView);
  // The view hierarchy keeps the replay alive; replay_ merely watches it, so viewWillAppear() can
  // tell whether it is still on screen.
  replay_ = replayView;
}

void QVStoreViewController::videoCellPlay(QVVideoCell& cell) {
  // Playing would end the title edit, so an empty title is refused first, as in endTitleEditing().
  if (cell.titleField()->isFirstResponder() && cell.titleField()->text().empty()) {
    showEmptyNameNotice();
    return;
  }
  cell.endTitleEditing(false);
  if (cell.favourite()) playRecording(*cell.favourite());
}

void QVStoreViewController::videoCellBeganTitleEditing(QVVideoCell& cell) {
  editingCell_ = std::static_pointer_cast<QVVideoCell>(cell.shared_from_this());
}

void QVStoreViewController::videoCellRefusedEmptyTitle(QVVideoCell&) { showEmptyNameNotice(); }

void QVStoreViewController::videoCellChangedTitle(QVVideoCell& cell, const std::string& title) {
  auto manager = favourites();
  // A missing favourite, a missing manager and a refused rename all show the same error.
  if (!cell.favourite() || !manager || !manager->rename(*cell.favourite(), title)) {
    showErrorWithTitle("修改失败", true);
  }
  // The field is filled from the favourite's fileName and not from the typed title, so it shows
  // the name the row really holds.
  cell.titleField()->setText(cell.favourite() ? cell.favourite()->fileName.value_or("") : std::string());
  // Another cell may have started editing in the meantime; its entry must not be cleared by this
  // one.
  if (editingCell_.lock().get() == &cell) editingCell_.reset();
}

// Returns true when no title is under edit or the edit could be closed, and false when the title
// is empty. Callers give up their action on false, so the user stays in the field.
bool QVStoreViewController::endTitleEditing() {
  auto cell = editingCell_.lock();
  if (!cell || !cell->titleField()->isFirstResponder()) return true;
  if (cell->titleField()->text().empty()) {
    showEmptyNameNotice();
    return false;
  }
  cell->endTitleEditing(false);
  editingCell_.reset();
  return true;
}

void QVStoreViewController::send(const std::shared_ptr<Favorite>& favourite) {
  if (!favourite) return;
  // The listeners are told before this screen is popped. The notification's object is the
  // favourite as prepared by forSending(), and its type entry says that it comes from here.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kSendNotification, me::FavouritesManager::forSending(*favourite), rt::Json{{"type", "favourite"}});
  popBack();
}

// --- Alerts --------------------------------------------------------------------------------

void QVStoreViewController::showAlert(const std::string& title, const std::string& message, AlertTag tag,
                                      const std::string& cancel, const std::string& confirm) {
  auto alert = ui::AlertView::create(title, message, self<QVStoreViewController>(), cancel,
                                     confirm.empty() ? std::vector<std::string>{} : std::vector<std::string>{confirm});
  alert->setTag(tag);
  alert->show();
}

// Shares the picture deletion's tag, but has no second button, so the handler never sees a
// confirmation and deletes nothing.
void QVStoreViewController::showEmptyNameNotice() { showAlert("提示", kEmptyNameMessage, kDeletePictures, "确定", ""); }

void QVStoreViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // Index 0 is the cancel button, and index 1 the confirm button where there is one.
  const bool confirmed = buttonIndex == 1;
  switch (alert.tag()) {
    case kDeletePictures:
      if (confirmed) confirmPictureDeletion();
      // Runs after cancelling as well, so the grid leaves edit mode either way. It has to follow
      // the deletion, which reads selected_.
      selected_.clear();
      pictureEditing_ = false;
      if (!showsRecordings_) setRightTitle("编辑");
      pictureTable_->reloadData();
      showList();
      break;
    case kDeleteRecording: {
      // A change notification may have reloaded the list while the alert was open, so the stored
      // position is checked again before use.
      if (!confirmed || deletePosition_ < 0 || deletePosition_ >= static_cast<int>(recordings_.size())) break;
      auto manager = favourites();
      if (manager && manager->remove({recordings_[static_cast<size_t>(deletePosition_)]})) {
        recordings_.erase(recordings_.begin() + deletePosition_);
      } else {
        showErrorWithTitle("删除失败", true);
      }
      recordingTable_->reloadData();
      showList();
      break;
    }
    case kSendPicture:
      // Pictures and recordings share sendPosition_; the alert's tag decides which list it points
      // into.
      if (confirmed && sendPosition_ >= 0 && sendPosition_ < static_cast<int>(pictures_.size()))
        send(pictures_[static_cast<size_t>(sendPosition_)]);
      break;
    case kSendRecording:
      if (confirmed && sendPosition_ >= 0 && sendPosition_ < static_cast<int>(recordings_.size()))
        send(recordings_[static_cast<size_t>(sendPosition_)]);
      break;
    default:
      break;
  }
}

// --- The two lists -------------------------------------------------------------------------

int QVStoreViewController::numberOfRowsInSection(ui::TableView& tableView, int) {
  if (&tableView == recordingTable_.get()) return static_cast<int>(recordings_.size());
  // Rounds up to whole rows: with three columns, seven pictures give (7 + 2) / 3 = 3 rows, and
  // none give 0.
  return static_cast<int>((pictures_.size() + kColumns - 1) / kColumns);
}

std::optional<double> QVStoreViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&) {
  return &tableView == recordingTable_.get() ? QVVideoCell::kRowHeight : kPictureRowHeight;
}

std::shared_ptr<ui::TableViewCell> QVStoreViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  if (&tableView == recordingTable_.get()) {
    auto cell = std::dynamic_pointer_cast<QVVideoCell>(tableView.dequeueReusableCellWithIdentifier("video"));
    if (!cell) cell = ui::TableViewCell::make<QVVideoCell>(ui::TableViewCellStyle::Default, "video");
    // Set on reused cells too, so that the cell's play and title events reach this screen.
    cell->setDelegate(std::static_pointer_cast<QVVideoCellDelegate>(self<QVStoreViewController>()));
    const auto row = static_cast<size_t>(indexPath.row);
    auto favourite = row < recordings_.size() ? recordings_[row] : nullptr;
    // The recording's fileSize is passed on as the number of seconds for the duration text; a
    // missing favourite gives 0.
    cell->setFavourite(favourite, indexPath.row, IntTimeToStr(favourite ? favourite->fileSize : 0));
    return cell;
  }
  auto cell = tableView.dequeueReusableCellWithIdentifier("pictures");
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "pictures");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    for (int column = 0; column < kColumns; ++column) {
      auto square = ui::View::make<QVPicImageView>(
          ui::RectMake(kSquareX[column], 5, QVPicImageView::kSide, QVPicImageView::kSide));
      square->setTag(kSquareTagBase + column);
      cell->contentView()->addSubview(square);
    }
  }
  for (int column = 0; column < kColumns; ++column) {
    auto square = std::dynamic_pointer_cast<QVPicImageView>(cell->contentView()->viewWithTag(kSquareTagBase + column));
    // Row 2 covers positions 6, 7 and 8; with seven pictures the last two squares are set to empty
    // slots.
    const int position = indexPath.row * kColumns + column;
    const bool filled = position < static_cast<int>(pictures_.size());
    square->setFavourite(filled ? pictures_[static_cast<size_t>(position)] : nullptr, position);
    // Must follow setFavourite(), which hides the mark and resets the selection; selected_
    // restores both when a row scrolls back into view.
    square->setEditing(pictureEditing_, selected_.count(position) > 0);
  }
  return cell;
}

bool QVStoreViewController::canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&) {
  return &tableView == recordingTable_.get();
}

bool QVStoreViewController::canMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&) {
  return &tableView == recordingTable_.get();
}

void QVStoreViewController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle editingStyle,
                                               const ui::IndexPath& indexPath) {
  if (&tableView != recordingTable_.get() || editingStyle != ui::TableViewCellEditingStyle::Delete) return;
  // The row stays in place until the alert is confirmed.
  deletePosition_ = indexPath.row;
  showAlert("提示", "确定要删除吗？", kDeleteRecording, "取消", "确定");
}

void QVStoreViewController::moveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& from,
                                               const ui::IndexPath& to) {
  if (&tableView != recordingTable_.get() || from.row == to.row) return;
  auto manager = favourites();
  // The manager works on this screen's own list. When the move fails, or there is no manager, the
  // table shows an order that the list does not have, hence the reload below.
  if (manager && manager->move(recordings_, static_cast<size_t>(from.row), static_cast<size_t>(to.row))) return;
  showErrorWithTitle("排序失败", true);
  // The table moves the row after this returns: put it back once it has.
  rt::mainQueue()->async([weak = std::weak_ptr(self<QVStoreViewController>())] {
    if (auto screen = weak.lock()) screen->recordingTable_->reloadData();
  });
}

void QVStoreViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (&tableView != recordingTable_.get()) return;
  tableView.deselectRowAtIndexPath(indexPath, false);
  // A tap first closes a title under edit. In edit mode rows are neither played nor sent.
  if (!endTitleEditing() || recordingEditing_) return;
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= recordings_.size()) return;
  if (type == kBrowse) {
    playRecording(*recordings_[row]);
  } else if (type == kSendToChat) {
    sendPosition_ = indexPath.row;
    showAlert("", "确定将该内容发送到当前聊天？", kSendRecording, "取消", "确认");
  }
}
