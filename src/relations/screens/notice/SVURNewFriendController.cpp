/*
 * Shows the relation notices of one noticeType as a table and lets the user accept or delete them.
 * Loading the view builds the table and the empty label, then didRefeshFriends fills models_
 * through the relations manager; the same method runs again on kNewRelationMsgNotification. The
 * table callbacks read models_ by row, so a change to that vector has to be matched by a table
 * update. A tap on accept goes from the cell through agree to answer, whose completion finds the
 * notice in models_ again and reloads its row.
 */
#include "relations/screens/notice/SVURNewFriendController.h"

#include <algorithm>

#include "common/alerts/SVMessage.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/SVFriendModel.h"
#include "relations/notice/SVNotificationCenter.h"

namespace {

constexpr const char* kNewFriendCellId = "newfriendCell";

// Maps noticeType to the stored message types to read: 0 gives 501 and 901, 1 narrows that to 901,
// 3 gives 103 and 104. Another value gives an empty vector, which is still passed on to the
// manager.
std::vector<int> newFriendListedTypes(int noticeType) {
  switch (noticeType) {
    case 0: return {501, 901};
    case 1: return {901};
    case 3: return {103, 104};
    default: return {};
  }
}

}  // namespace

// The observer was registered under this raw pointer, so it has to be removed before the address
// becomes invalid.
SVURNewFriendController::~SVURNewFriendController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVURNewFriendController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  // The table starts 64 points down and loses the same 64 in height, so it ends at the screen's
  // bottom edge: on a 568-point screen it is 504 high.
  tableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, screen.height() - 64), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURNewFriendController>()));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURNewFriendController>()));
  view()->addSubview(tableView_);

  // Subtracting 8, half the label's height of 16, centres the text on (height - 40) / 2: for 568
  // the label starts at 256 and its middle is at 264. It is added after the table and so lies
  // above it.
  emptyLabel_ = ui::Label::create(ui::RectMake(20, (screen.height() - 40) / 2 - 8, 280, 16));
  emptyLabel_->setFont(ui::Font::boldSystemFont(16));
  emptyLabel_->setText(kEmptyText);
  emptyLabel_->setTextColor(ui::Color::rgb255(162, 163, 164));
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(emptyLabel_);

  // The first read comes after both views exist, because didRefeshFriends uses tableView_ and
  // emptyLabel_ without a null check.
  didRefeshFriends();
  std::weak_ptr<SVURNewFriendController> weak = self<SVURNewFriendController>();
  rt::NotificationCenter::defaultCenter().addObserver(this, SVNotificationCenter::kNewRelationMsgNotification, nullptr,
                                                      [weak](const rt::Notification&) {
                                                        if (auto list = weak.lock()) list->didRefeshFriends();
                                                      });
  setBarTitle(title());
  setBarLeftTarget(self<SVURNewFriendController>(), &SVURNewFriendController::back);
}

void SVURNewFriendController::didRefeshFriends() {
  // The list is gathered on the main queue so that the table never sees a
  // half list; the manager marks what it reads as read.
  std::vector<std::shared_ptr<SVNotificationModel>> found;
  // The lambda fills the local vector by reference, and the sort below reads it straight away, so
  // this relies on the lambda having run before the call returns.
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    found = manager.readRelationRequests(newFriendListedTypes(noticeType()));
  });
  // Newest first. A notice without a time counts as 0, so times 30, none, 50 become 50, 30, none;
  // the stable sort keeps the manager's order among equal times.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a->msgTime.value_or(0) > b->msgTime.value_or(0);
  });
  // models_ is replaced before reloadData, since the reload asks numberOfRowsInSection and
  // cellForRowAtIndexPath for the new contents.
  models_ = std::move(found);
  emptyLabel_->setHidden(!models_.empty());
  tableView_->reloadData();
}

void SVURNewFriendController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVURNewFriendController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(models_.size());
}

std::optional<double> SVURNewFriendController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURNewFriendController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVURNewFriendCell>(tableView.dequeueReusableCellWithIdentifier(kNewFriendCellId));
  if (!cell) cell = SVURNewFriendCell::create(kNewFriendCellId);
  // A dequeued cell still carries its previous notice, so model and delegate are set on reused and
  // new cells alike.
  cell->setModel(models_[static_cast<std::size_t>(indexPath.row)]);
  cell->setDelegate(std::static_pointer_cast<SVURNewFriendCellDelegate>(self<SVURNewFriendController>()));
  return cell;
}

bool SVURNewFriendController::canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return true;
}

std::string SVURNewFriendController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return "删除";
}

void SVURNewFriendController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle editingStyle,
                                                 const ui::IndexPath& indexPath) {
  if (editingStyle != ui::TableViewCellEditingStyle::Delete) return;
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= models_.size()) return;
  // The notice is handed to the manager while models_ still holds it. The erase then has to
  // precede deleteRowsAtIndexPaths, because the table compares its row count with
  // numberOfRowsInSection: deleting row 1 of 3 must find 2 entries left.
  deleteMsg(models_[row]);
  models_.erase(models_.begin() + static_cast<std::ptrdiff_t>(row));
  tableView.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Automatic);
  emptyLabel_->setHidden(!models_.empty());
}

void SVURNewFriendController::willBeginEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (auto cell = std::dynamic_pointer_cast<SVURNewFriendCell>(tableView.cellForRowAtIndexPath(indexPath))) cell->edit(true);
}

void SVURNewFriendController::didEndEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (auto cell = std::dynamic_pointer_cast<SVURNewFriendCell>(tableView.cellForRowAtIndexPath(indexPath))) cell->edit(false);
}

void SVURNewFriendController::deleteMsg(const std::shared_ptr<SVNotificationModel>& notice) {
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.deleteRelationRequest(notice, nullptr);
  });
}

void SVURNewFriendController::didTapAgreeBtn(const std::shared_ptr<SVNotificationModel>& notice) { agree(notice); }

void SVURNewFriendController::didTapHeadImage(const rt::Json& person) {
  // A person that is null or not a dictionary becomes an empty object, so the information screen
  // still opens, with a model built from no fields.
  auto shown = SVFriendModel::createWithDictionary(person.is_object() ? person : rt::Json::object());
  InformationScreenInputs::push(navigationController(), [shown](InformationScreenInputs& inputs) {
    inputs.type = InformationScreenInputs::kPersonPage;
    inputs.model = shown;
  });
}

// Puts up the waiting panel and leaves the sending to answer, whose completion takes the panel
// down. A notice without msgId returns before the panel appears, as no completion would follow to
// hide it.
void SVURNewFriendController::agree(const std::shared_ptr<SVNotificationModel>& notice) {
  if (!notice || !notice->msgId) return;
  showWaitingWithTitle(kWaiting, markView(), true);
  answer(notice, true);
}

void SVURNewFriendController::refuse(const std::shared_ptr<SVNotificationModel>& notice) {
  if (!notice || !notice->msgId) return;
  answer(notice, false);
}

void SVURNewFriendController::answer(const std::shared_ptr<SVNotificationModel>& notice,
                                     bool accept) {
  // The completion holds the screen weakly and the notice strongly: if the user has gone back
  // before the manager reports, it returns without touching any view.
  std::weak_ptr<SVURNewFriendController> weak = self<SVURNewFriendController>();
  auto done = [weak, notice](const relations::RelationsManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->hide(true);
    if (!result.ok) {
      SVMessage::showAlertViewWithTag(0, kErrorTitle, {}, result.error, nullptr);
      return;
    }
    screen->reloadNotice(notice);
  };
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    if (accept) {
      manager.acceptRequest(notice, done);
    } else {
      manager.refuseRequest(notice, done);
    }
  });
}

void SVURNewFriendController::reloadNotice(const std::shared_ptr<SVNotificationModel>& notice) {
  // Looks the notice up by pointer, not by msgId. The row may have moved or been deleted while the
  // answer was under way, so its index is worked out now; a notice no longer in models_ needs no
  // row update.
  auto it = std::find(models_.begin(), models_.end(), notice);
  if (it == models_.end()) return;
  const int row = static_cast<int>(it - models_.begin());
  tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 0)},
                                     ui::TableViewRowAnimation::Automatic);
}
