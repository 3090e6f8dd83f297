/*
 * Turns the stored classes and groups into one kind of row and shows them in a table. Each
 * appearance runs loadRows, which rebuilds dataArray_ from storedRows, filters it with isListed,
 * switches the empty-state picture and reloads the table. The cell and tap methods index into
 * dataArray_, so it must not change without a reload. The id and kind stored in a row are what the
 * info page receives when that row is tapped.
 */
#include "relations/screens/classinfo/SVMSClassListViewController.h"

#include <algorithm>

#include "common/photo/SVFZPhotoView.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/screens/classinfo/SVMSClassTableCell.h"
#include "relations/screens/classinfo/SVMSgroupInfoViewController.h"

namespace {

// An absent field reads as 0 here and as an empty string in the next helper, so rows can be filled
// without further checks.
int classListNumber(const SVField& field) { return field ? rt::intValue(*field) : 0; }
std::string classListText(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

}  // namespace

// Classes are added before groups, which fixes the order on the page. If either read returns null,
// that half is skipped and the other is still listed.
std::vector<std::shared_ptr<GroupInfo>> SVMSClassListViewController::storedRows() {
  std::vector<std::shared_ptr<GroupInfo>> rows;
  if (auto classes = relations::RelationReads::classes()) {
    for (const auto& item : classes->items()) {
      auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item);
      // The cast gives null for an item of another type, which is passed over.
      if (!info) continue;
      auto row = std::make_shared<GroupInfo>();
      row->classID = classListNumber(info->classId);
      row->className_ = classListText(info->className_);
      row->classAvatar = classListText(info->classAvatar);
      row->qunType = SVMSgroupInfoViewController::kClass;
      row->memberCount = classListNumber(info->classMemberNum);
      rows.push_back(row);
    }
  }
  if (auto groups = relations::RelationReads::groups()) {
    for (const auto& item : groups->items()) {
      auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
      if (!group) continue;
      auto row = std::make_shared<GroupInfo>();
      // A group's id goes into the same classID field as a class's id; qunType is what tells the
      // two apart later.
      row->classID = classListNumber(group->groupId);
      row->className_ = classListText(group->groupName);
      row->classAvatar = classListText(group->groupAvatar);
      row->qunType = SVMSgroupInfoViewController::kGroup;
      row->memberCount = classListNumber(group->memberCount);
      rows.push_back(row);
    }
  }
  return rows;
}

// A row must pass both lists. One with qunType 5 is hidden whatever its id, and one with classID 3
// is hidden even if its qunType is 1; classID 4 with qunType 1 is shown.
bool SVMSClassListViewController::isListed(const GroupInfo& row) {
  static constexpr int kHiddenKinds[] = {5, 8, 9};
  static constexpr int kHiddenIds[] = {-1, -2, 3, 6, 7, -8};
  if (std::find(std::begin(kHiddenKinds), std::end(kHiddenKinds), row.qunType) != std::end(kHiddenKinds)) return false;
  return std::find(std::begin(kHiddenIds), std::end(kHiddenIds), row.classID) == std::end(kHiddenIds);
}

void SVMSClassListViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSClassListViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVMSClassListViewController::doBack);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const ui::Rect frame = ui::RectMake(0, 64, screen.width(), screen.height() - 64);
  tableView_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The mark view covers the same area as the table, leaving the top 64 points free.
  markView()->setFrame(frame);
}

void SVMSClassListViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  loadRows();
}

// Needs tableView_, which viewDidLoad creates. Clearing first keeps rows from doubling when the
// page appears again.
void SVMSClassListViewController::loadRows() {
  dataArray_.clear();
  for (const auto& row : storedRows()) {
    if (isListed(*row)) dataArray_.push_back(row);
  }
  // The picture is added just when the list is empty and none is up, so repeated empty loads do
  // not stack copies. Once rows return it is removed and reset, which lets a later empty load
  // create it anew.
  if (dataArray_.empty() && !nothingView_) {
    nothingView_ = ui::ImageView::create(ui::Image::named("nothing.png"));
    nothingView_->setBackgroundColor(ui::Color::clear());
    // 103.5 is half the picture's width of 207, which centres it: on a screen 320 wide it starts
    // at 56.5 and leaves 56.5 on the right.
    nothingView_->setFrame(ui::RectMake(ui::Screen::mainScreen().bounds().width() / 2 - 103.5, 200, 207, 156));
    view()->addSubview(nothingView_);
  } else if (!dataArray_.empty() && nothingView_) {
    nothingView_->removeFromSuperview();
    nothingView_.reset();
  }
  tableView_->reloadData();
}

void SVMSClassListViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMSClassListViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(dataArray_.size());
}

std::optional<double> SVMSClassListViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVMSClassListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVMSClassTableCell>(
      tableView.dequeueReusableCellWithIdentifier(SVMSClassTableCell::kReuseIdentifier));
  // Null either because no cell was waiting for reuse or because the one returned was of another
  // class; both cases make a new cell.
  if (!cell) {
    cell = ui::TableViewCell::make<SVMSClassTableCell>(ui::TableViewCellStyle::Default,
                                                       SVMSClassTableCell::kReuseIdentifier);
  }
  // at() throws for a row outside dataArray_ instead of reading past its end.
  const auto& row = *dataArray_.at(static_cast<std::size_t>(indexPath.row));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::whiteColor());
  cell->memberCount()->setText(std::to_string(row.memberCount));
  cell->classNameLabel()->setText(row.className_);
  // The placeholder is set first so that a reused cell does not go on showing the previous row's
  // avatar. With an empty address it simply stays.
  cell->avatarImage()->setImage(ui::Image::named("svfz_icon_header"), false);
  if (!row.classAvatar.empty()) cell->avatarImage()->setImageURLForURL(row.classAvatar);
  // A reused cell still holds the separator from its last use, recognised as an image view exactly
  // 320 wide. It is taken out before a new one is added, or lines would pile up. Any other image
  // view of that width placed directly in contentView would be removed as well.
  for (const auto& view : cell->contentView()->subviews()) {
    if (std::dynamic_pointer_cast<ui::ImageView>(view) && view->frame().width() == 320) view->removeFromSuperview();
  }
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  // 52.5 + 0.5 ends at kRowHeight, 53; a change to the row height has to be carried over here.
  line->setFrame(ui::RectMake(0, 52.5, 320, 0.5));
  cell->contentView()->addSubview(line);
  return cell;
}

void SVMSClassListViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  // A row outside the list opens nothing.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataArray_.size()) return;
  const auto& row = *dataArray_[static_cast<std::size_t>(indexPath.row)];
  auto page = ui::ViewController::make<SVMSgroupInfoViewController>();
  // The page takes its id as text, so classID 12 becomes "12". Id and kind are both set before the
  // push, so the page has them when it is shown.
  page->groupId = std::to_string(row.classID);
  page->type = row.qunType;
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
