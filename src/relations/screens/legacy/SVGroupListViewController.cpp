/*
 * Offers the stored groups as a list and reports the one picked. loadMyData turns each stored
 * group into a GroupInfo row in dataSource_, the table methods read from that list, and a tap
 * sends the row with its index to the delegate and the block. The picker does not close itself.
 */
#include "relations/screens/legacy/SVGroupListViewController.h"

#include "common/photo/SVFZPhotoView.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelGroupInfo.h"

void SVGroupListViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // The view comes first, so that the table exists when loadMyData asks it to reload.
  loadMyView();
  loadMyData();
}

void SVGroupListViewController::loadMyView() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setBarTitle(title());
  auto me = std::static_pointer_cast<SVGroupListViewController>(shared_from_this());
  tableView_ = ui::TableView::create({0, 64, screen.width, screen.height - 64});
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);
}

void SVGroupListViewController::loadMyData() {
  // Clearing first lets loadMyData run again without doubling the rows. If the read gives no
  // groups, the list stays empty.
  dataSource_.clear();
  if (auto groups = relations::RelationReads::groups())
    for (const auto& item : *groups) {
      auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
      // Items of another type are passed over.
      if (!group) continue;
      auto row = std::make_shared<GroupInfo>();
      // A group without an id gets classID 0 and is still listed.
      row->classID = group->groupId ? rt::intValue(*group->groupId) : 0;
      row->className_ = relations::textOf(group->groupName);
      row->classAvatar = relations::textOf(group->groupAvatar);
      // The ids -1 and -2 are kept out of the list, so row numbers count only the groups that are
      // shown. An index into dataSource_ is therefore not an index into the stored groups.
      if (row->classID == -1 || row->classID == -2) continue;
      dataSource_.push_back(row);
    }
  // Without a table only the list is filled; the table reads it once it is made.
  if (tableView_) tableView_->reloadData();
}

int SVGroupListViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> SVGroupListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return 50;
}

std::shared_ptr<ui::TableViewCell> SVGroupListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("UITableViewCell");
  // The avatar and the name are added only to a new cell. A reused one already has them and they
  // are found again by tag, so the tags set here must match the lookups below.
  if (!cell) {
    cell = ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
    auto avatar = ui::View::make<SVFZPhotoView>({10, 3, 44, 44});
    avatar->layer().setCornerRadius(10);
    avatar->setClipsToBounds(true);
    avatar->setProgressView(nullptr);
    avatar->setTag(kAvatarTag);
    cell->contentView()->addSubview(avatar);
    auto name = ui::View::make<ui::Label>({65, 15, 201, 25});
    name->setFont(ui::Font::boldSystemFont(15));
    name->setTextColor(ui::Color::black());
    name->setBackgroundColor(ui::Color::clear());
    name->setTag(kNameTag);
    cell->contentView()->addSubview(name);
    cell->imageView()->setFrame({10, 3, 44, 44});
  }
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= dataSource_.size()) return cell;
  if (auto avatar = std::dynamic_pointer_cast<SVFZPhotoView>(cell->contentView()->viewWithTag(kAvatarTag))) {
    // Set before the load, so a reused cell drops the former group's picture even when this group
    // has no address.
    avatar->imageView()->setImage(SVCommonServe::getAvatarPlaceholderImage());
    if (!dataSource_[row]->classAvatar.empty()) avatar->setImageURLForURL(dataSource_[row]->classAvatar);
  }
  if (auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag)))
    name->setText(dataSource_[row]->className_);
  return cell;
}

void SVGroupListViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= dataSource_.size()) return;
  // The delegate is held weakly and may be gone by now. When both receivers are set, both are
  // told, the delegate first.
  if (auto delegate = delegate_.lock())
    delegate->groupListViewControllerDidSelectAGroup(*this, dataSource_[row], indexPath.row);
  if (didSelectAGroup) didSelectAGroup(dataSource_[row], indexPath.row);
}
