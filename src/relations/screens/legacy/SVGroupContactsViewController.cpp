/*
 * Lists class groups in a table and opens the conversation of the one tapped. The rows come from
 * groupInfo_, which the opener fills; the table reads the list through the data source methods
 * each time it reloads. Cells are reused LianxiRenCell rows, so cellForRowAtIndexPath resets what
 * an earlier row may have left in them.
 */
#include "relations/screens/legacy/SVGroupContactsViewController.h"

#include "foundation/helpers/NSStringExtension.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/legacy/LianxiRenCell.h"

void SVGroupContactsViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto me = std::static_pointer_cast<SVGroupContactsViewController>(shared_from_this());
  // The container starts 64 down, so the table inside it is 64 shorter than the screen to end at
  // the bottom edge: on a 568-point screen, 64 + 504 = 568.
  auto container = ui::View::make<ui::View>({0, 64, screen.width, screen.height});
  container->setBackgroundColor(ui::Color::clear());
  groupTableView_ = ui::TableView::create({0, 0, screen.width, screen.height - 64});
  groupTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  groupTableView_->setSeparatorColor(ui::Color::clear());
  groupTableView_->setRowHeight(kRowHeight);
  auto ground = ui::View::make<ui::View>(groupTableView_->bounds());
  ground->setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  groupTableView_->setBackgroundView(ground);
  groupTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  groupTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  container->addSubview(groupTableView_);
  view()->addSubview(container);
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  // The handler holds the screen weakly, so that the bar button does not keep it alive.
  std::weak_ptr<SVGroupContactsViewController> weak = me;
  setBarLeftTarget([weak] {
    if (auto screen = weak.lock()) screen->pressLeftBtn();
  });
  setTitle(NSStringExtension::_tr("班群"));
  setBarTitle(title());
}

void SVGroupContactsViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // setGroupInfo does not touch the table, so a list replaced while the screen was covered shows
  // up here. The check covers a view that has no table yet.
  if (groupTableView_) groupTableView_->reloadData();
}

void SVGroupContactsViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVGroupContactsViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(groupInfo_.size());
}

std::optional<double> SVGroupContactsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVGroupContactsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<LianxiRenCell>(tableView.dequeueReusableCellWithIdentifier(LianxiRenCell::kIdentifier));
  // create() gives the cell kIdentifier by default, the same identifier the dequeue above asks
  // for; without that match no cell would be reused.
  if (!cell) cell = LianxiRenCell::create();
  cell->setBackgroundColor(ui::Color::white(1));
  // Each pass adds a new line at the end, so the old one has to go first. Otherwise lines would
  // pile up, and a former last row would keep its full-width line in mid-list.
  cell->removeSeparatorLines();
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row past the end gets a plain cell. A negative row becomes a huge number in the cast and is
  // caught by the same test.
  if (row >= groupInfo_.size()) return cell;
  const auto& entry = groupInfo_[row];
  auto avatar = cell->Outlet_avatar_Image();
  // The placeholder goes in before any load, so a reused cell does not keep the former class's
  // picture when this one has no address.
  avatar->imageView()->setImage(ui::Image::named("class_group"));
  avatar->layer().setCornerRadius(2);
  if (!entry->classAvatar.empty()) avatar->setImageURLForURL(entry->classAvatar);
  auto name = cell->Outlet_userName_Label();
  name->setText(entry->className_);
  name->setFont(ui::Font::boldSystemFont(15));
  name->setTextColor(ui::Color::black());
  auto frame = name->frame();
  name->setFrame({65, 15, frame.size.width, frame.size.height});
  for (const auto& hidden : {cell->Outlet_userRole_Label(), cell->Outlet_Date_Label(), cell->Outlet_duties_Label(),
                             cell->Outlet_Latest_Label()})
    hidden->setHidden(true);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
  auto selected = ui::View::make<ui::View>(cell->frame());
  selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
  cell->setSelectedBackgroundView(selected);
  const double width = ui::Screen::mainScreen().bounds().size.width;
  // The last row's line starts at the left edge, the others at 65, under the name. With three
  // classes, row 2 is last because 2 + 1 == 3. The y of 53.5 plus the line's 0.5 fills the row
  // height of 54.
  const bool last = row + 1 == groupInfo_.size();
  cell->addSeparatorLine(last ? 0 : 65, 53.5, width, ui::Color::rgb255(200, 199, 204));
  return cell;
}

void SVGroupContactsViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Deselected before the range check, so the highlight goes away even when nothing opens.
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= groupInfo_.size()) return;
  // A class conversation takes its class as a class record.
  const auto& entry = groupInfo_[row];
  // The id is passed as decimal text, not as a number.
  auto info = SVModelClassInfo::createWithDictionary({{"classId", std::to_string(entry->classID)},
                                                      {"className", entry->className_},
                                                      {"classAvatar", entry->classAvatar}});
  contacts::openConversation(navigationController(), contacts::kClassChat, info);
}
