/*
 * Shows messageArray as a table, with the screen acting as both data source and delegate. Rows are
 * found by their index in that array, so the array and the table have to change together. Opening
 * a row updates the array and the store before the detail screen is made; deleting goes to the
 * store first, then the array, then the table.
 */
#include "location/screens/messages/SVCSWarningList.h"

#include "common/photo/AvatarImage.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/messages/SVWaringListCell.h"
#include "location/screens/shared/ChildHead.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

void SVCSWarningList::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCSWarningList>();
  setBarTitle("消息通知");
  setBarLeftTarget(self, &SVCSWarningList::backTo, std::string("返回"));
  // Below the navigation bar, so the first row can be seen and tapped.
  const ui::Rect bounds = view()->bounds();
  // The height loses the same 64 the top gains, so the table still ends at the view's lower edge.
  table_ = ui::TableView::create(ui::RectMake(0, 64, bounds.width(), bounds.height() - 64));
  table_->setTableFooterView(ui::View::create(ui::Rect{}));
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);
}

void SVCSWarningList::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Text that does not start with a number counts as 0 instead of throwing while a row is being
// drawn. The format has no year, so messages from different years can read alike.
std::string SVCSWarningList::timeText(const std::string& seconds) {
  double value = 0;
  try {
    value = std::stod(seconds);
  } catch (...) {
    value = 0;
  }
  return rt::DateFormatter("MM-dd HH:mm").stringFromDate(rt::Date(value));
}

int SVCSWarningList::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(messageArray.size()); }

std::optional<double> SVCSWarningList::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return SVWaringListCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> SVCSWarningList::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVWaringListCell>(
      tableView.dequeueReusableCellWithIdentifier(SVWaringListCell::kReuseIdentifier));
  // The cast also yields null for a cell of another class, and a new cell is made in that case
  // too.
  if (!cell)
    cell = ui::TableViewCell::make<SVWaringListCell>(ui::TableViewCellStyle::Default, SVWaringListCell::kReuseIdentifier);
  // The table must get a cell back in any case, so a row outside the array returns one that has
  // not been filled.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(messageArray.size())) return cell;
  const auto& message = messageArray[static_cast<std::size_t>(indexPath.row)];
  const std::string sender = std::to_string(message.userId);
  AvatarImage::load(cell->leftImageView(), ChildHead::avatarOf(sender), "headDefout.png");
  cell->nameLabel()->setText(ChildHead::nameOf(sender));
  cell->setMessageType(message.type);
  cell->timeLabel()->setText(timeText(message.time));
  // Set in both directions, because a reused cell still carries the dot state of the row it showed
  // before; the texts above are set again for the same reason.
  cell->rightTip()->setHidden(message.beScaned);
  return cell;
}

void SVCSWarningList::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(messageArray.size())) return;
  // A reference, not a copy: the read mark must land in messageArray, where cellForRowAtIndexPath
  // looks for it.
  auto& message = messageArray[static_cast<std::size_t>(indexPath.row)];
  // A message already read does not go to the store again. The mark is set before the detail is
  // made, so the detail receives the message as read.
  if (!message.beScaned) {
    message.beScaned = true;
    ChildLocationManager::markMessageRead(message.messageId);
  }
  auto detail = ui::makeScreen(WarningDetailInputs::kScreen, [&](WarningDetailInputs& in) { in.message = message; });
  if (detail && navigationController()) navigationController()->pushViewController(detail, true);
}

void SVCSWarningList::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle editingStyle,
                                         const ui::IndexPath& indexPath) {
  if (editingStyle != ui::TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(messageArray.size())) return;
  // The row goes only with its stored message.
  if (!ChildLocationManager::deleteMessage(messageArray[static_cast<std::size_t>(indexPath.row)].messageId)) return;
  // The array shrinks before the table is told, so that numberOfRowsInSection already gives the
  // new count: with 5 messages, 4 by the time the row is removed.
  messageArray.erase(messageArray.begin() + indexPath.row);
  tableView.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
}
