/*
 * Shows a grouped table whose section 0 is the user's card and whose later sections come from
 * titleArray_, shifted by one. The table calls back into this object as data source and delegate:
 * the counts and cells are read from titleArray_, while the card is filled from the current
 * profile or, without one, from the session. A tap ends in push(), which puts the chosen screen on
 * the navigation stack. The order of titleArray_ and the switch in didSelectRowAtIndexPath must
 * agree, since a tap is told apart by its section and row numbers alone.
 */
#include "me/screens/SVMSSettingVC.h"

#include "common/navigation/AlbumListInputs.h"
#include "common/navigation/FavoritesScreenInputs.h"
#include "common/navigation/SchoolChooserInputs.h"
#include "common/photo/AvatarImage.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "me/screens/profile/SVMSMeInfoVC.h"
#include "me/screens/settings/SVMSSubSettingVC.h"
#include "me/screens/settings/SVSettingCell.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// The tags are how cardCell finds the subviews again in a reused cell, so they must differ from
// one another within the card.
constexpr int kCardAvatarTag = 101;
constexpr int kCardNameTag = 102;
constexpr int kCardIdTag = 103;
const ui::Color kCardBackground = ui::Color::rgb255(239, 239, 244);

// An unset field gives an empty string, so a half-filled profile still produces a card.
std::string CardTextOf(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

}  // namespace

void SVMSSettingVC::initWithNibName(const std::string& nibName, const std::string& bundleName) {
  SVUIViewController::initWithNibName(nibName, bundleName);
  // Group i becomes table section i + 1. Moving a group or a row here changes what a tap opens
  // unless didSelectRowAtIndexPath is changed with it.
  titleArray_ = {{{"切换学校", "my_change_school"}},
                 {{"我的相册", "my_album"}, {"我的收藏", "my_favority"}},
                 {{"设置", "my_settting"}}};
}

void SVMSSettingVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMSSettingVC>();
  view()->setBackgroundColor(kCardBackground);
  const double height = ui::Screen::mainScreen().bounds().height();
  // The table leaves 64 points free above and 49 below: on a screen 568 points high it is 455
  // high. The width is fixed at 320.
  mainTableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, height - 64 - 49), ui::TableViewStyle::Grouped);
  mainTableView_->setBackgroundColor(kCardBackground);
  mainTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  mainTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(mainTableView_);
}

void SVMSSettingVC::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (mainTableView_) mainTableView_->reloadData();
}

// The extra section is the card: three groups give four sections.
int SVMSSettingVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(titleArray_.size()) + 1; }

int SVMSSettingVC::numberOfRowsInSection(ui::TableView&, int section) {
  if (section == 0) return 1;
  // Section 0 has been handled above, so the subtraction cannot go below zero; at() throws for a
  // section past the last group.
  return static_cast<int>(titleArray_.at(static_cast<size_t>(section - 1)).size());
}

std::optional<double> SVMSSettingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 0 ? kCardHeight : kRowHeight;
}

std::optional<double> SVMSSettingVC::heightForHeaderInSection(ui::TableView&, int) { return 20.0; }
std::optional<double> SVMSSettingVC::heightForFooterInSection(ui::TableView&, int) { return 0.1; }

// Builds the card's subviews once, when no cell can be reused, and fills in the texts and the
// picture on every call, so a reused cell never keeps an earlier user's data.
std::shared_ptr<ui::TableViewCell> SVMSSettingVC::cardCell(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<SVSettingCell>(tableView.dequeueReusableCellWithIdentifier("cardCell"));
  if (!cell) {
    cell = ui::TableViewCell::make<SVSettingCell>(ui::TableViewCellStyle::Default, "cardCell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    auto avatar = ui::ImageView::create(nullptr);
    avatar->setFrame(ui::RectMake(15, 13.5, 60, 60));
    avatar->setTag(kCardAvatarTag);
    cell->contentView()->addSubview(avatar);
    auto name = ui::Label::create(ui::RectMake(90, 20, 190, 22));
    name->setFont(ui::Font::boldSystemFont(16));
    name->setTag(kCardNameTag);
    cell->contentView()->addSubview(name);
    auto id = ui::Label::create(ui::RectMake(90, 48, 190, 18));
    id->setFont(ui::Font::systemFont(12));
    id->setTag(kCardIdTag);
    cell->contentView()->addSubview(id);
  }
  auto me = me::MeManager::current();
  auto profile = me ? me->profile() : nullptr;
  // Without a manager or a profile the card falls back to the session: its user id, or an empty
  // one, its user name, and an empty avatar path next to the placeholder name.
  const std::string userId = profile ? CardTextOf(profile->userId) : UserSession::currentUserId().value_or("");
  if (auto avatar = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kCardAvatarTag)))
    AvatarImage::load(avatar, profile ? CardTextOf(profile->avatar) : std::string(), kAvatarPlaceholder);
  if (auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kCardNameTag)))
    name->setText(profile ? CardTextOf(profile->realName) : UserSession::currentUserName());
  if (auto id = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kCardIdTag)))
    id->setText(std::string(kIdFormat) + userId);
  return cell;
}

std::shared_ptr<ui::TableViewCell> SVMSSettingVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return cardCell(tableView);
  // Menu rows have their own reuse identifier, which keeps the card's extra subviews out of them.
  auto cell = std::dynamic_pointer_cast<SVSettingCell>(tableView.dequeueReusableCellWithIdentifier("menuCell"));
  if (!cell) {
    cell = ui::TableViewCell::make<SVSettingCell>(ui::TableViewCellStyle::Default, "menuCell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::boldSystemFont(16));
  }
  // Section 2, row 1 reads titleArray_[1][1], the favourites entry.
  const Row& row = titleArray_.at(static_cast<size_t>(indexPath.section - 1)).at(static_cast<size_t>(indexPath.row));
  cell->textLabel()->setText(row.title);
  cell->imageView()->setImage(ui::Image::named(row.icon));
  cell->setNeedsLayout();
  return cell;
}

// Does nothing when the screen is null or this controller is not inside a navigation controller,
// so callers can pass the result of makeScreen unchecked.
void SVMSSettingVC::push(const std::shared_ptr<ui::ViewController>& screen) {
  auto navigation = navigationController();
  if (!screen || !navigation) return;
  // Set before the push, so that the flag is already in place when the navigation controller takes
  // the screen.
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVMSSettingVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Clears the highlight first, so the row is not still marked when the user comes back.
  tableView.deselectRowAtIndexPath(indexPath, true);
  switch (indexPath.section) {
    case 0: {
      auto editor = ui::ViewController::make<SVMSMeInfoVC>();
      editor->setTitle("个人信息");
      push(editor);
      break;
    }
    case 1:
      // School chooser, albums and favourites are made through their inputs, so this file needs
      // none of their screen classes; the lambda fills in the inputs. The profile editor and the
      // settings list belong to the me area and are made directly.
      push(ui::makeScreen(SchoolChooserInputs::kScreen,
                          [](SchoolChooserInputs& in) { in.type = SchoolChooserInputs::kFromSettings; }));
      break;
    case 2:
      // Section 2 has two rows: row 0 opens the albums, and the other one the favourites.
      if (indexPath.row == 0) {
        const std::string userId = UserSession::currentUserId().value_or("");
        push(ui::makeScreen(AlbumListInputs::kScreen, [&](AlbumListInputs& in) { in.userId = userId; }));
      } else {
        push(ui::makeScreen(FavoritesScreenInputs::kScreen,
                            [](FavoritesScreenInputs& in) { in.type = FavoritesScreenInputs::kBrowse; }));
      }
      break;
    // With the three groups above, this is section 3, the settings row.
    default: {
      auto settings = ui::ViewController::make<SVMSSubSettingVC>();
      settings->setTitle("设置");
      push(settings);
      break;
    }
  }
}
