// The table of the detail page's information types: rows of persons,
// classes, groups, discussions and public accounts, their heights, the
// footer buttons of every type and what a row tap opens.

#include <fmt/format.h>

#include "common/navigation/AlbumListInputs.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/navigation/UserPostsInputs.h"
#include "common/photo/SVPhotoView.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Switch.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/accounts/AccountHistoryInputs.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "relations/screens/detail/SVURInformationVC.h"

namespace {

const ui::Color kRowsTitleGrey = ui::Color::rgb255(136, 136, 136);
const ui::Color kRowsGround = ui::Color::rgb255(239, 239, 244);
const ui::Color kRowsFooterBlue = ui::Color::rgb255(51, 129, 227);
const ui::Color kRowsFooterRed = ui::Color::rgb255(238, 7, 7);
constexpr const char* kRowsNoIntroduction = "这个人很懒，什么都没留下~";
constexpr const char* kRowsNoPost = "这个人很懒，什么都没有留下~";
// The height of a plain row, and the floor for rows measured from their text.
constexpr double kRowsMinimum = 47;

// Measures text at a wrapping width of 210. The row height and the label's frame both come from
// here, so the two calls have to pass the same font size: 13 for an account's introduction, 14 for
// signatures and group descriptions.
ui::Size rowsMeasure(const std::string& text, double fontSize) {
  return ui::TextMetrics::sizeOfText(text, ui::Font::systemFont(fontSize), {210, 0});
}

std::shared_ptr<ui::Label> rowsTitleLabel(const std::string& title, double fontSize = 14) {
  auto label = ui::Label::create(ui::RectMake(15, 17, 65, 13));
  label->setFont(ui::Font::boldSystemFont(fontSize));
  label->setTextColor(kRowsTitleGrey);
  label->setBackgroundColor(ui::Color::clear());
  label->setText(title);
  return label;
}

// A line count of 0 lets the text wrap over as many lines as its frame holds. The frame passed in
// is that of a one-line value; callers with long text replace it or pass the measured size.
std::shared_ptr<ui::Label> rowsValueLabel(const ui::Rect& frame, double fontSize = 14) {
  auto label = ui::Label::create(frame);
  label->setTag(SVURInformationVC::kValueLabelTag);
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(ui::Color::black());
  label->setFont(ui::Font::systemFont(fontSize));
  return label;
}

// Removes what an earlier use of a reused cell added to its content view.
void rowsClear(const std::shared_ptr<ui::TableViewCell>& cell, bool keepStrip) {
  // Works on a copy of the list, because removing views while walking the live list would disturb
  // the loop.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& sub : subviews) {
    // The cell's own label and image view belong to the cell and are used again, so they are kept
    // and only the label's text is emptied below.
    if (sub == cell->textLabel() || sub == cell->imageView()) continue;
    if (!(keepStrip && sub->tag() == SVURInformationVC::kAlbumStripTag)) sub->removeFromSuperview();
  }
  // A reused cell would otherwise show the arrow and the text of the row it served before.
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->textLabel()->setText("");
}

// Expects whole or fractional seconds. classCell divides its milliseconds by 1000 first, while
// groupCell passes its value on as it is.
std::string rowsDate(double seconds) {
  return rt::DateFormatter("yyyy-MM-dd").stringFromDate(rt::Date(seconds));
}

}  // namespace

// Sections and rows come straight from titleArray_: one inner list per section, one title per row.
// The cell methods index it without a range check, so the table has to be reloaded whenever it
// changes.
int SVURInformationVC::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(titleArray_.size()); }

int SVURInformationVC::numberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= titleArray_.size()) return 0;
  return static_cast<int>(titleArray_[static_cast<std::size_t>(section)].size());
}

// Sends the row to the builder for the page type. groupCell gets no table because it makes a new
// cell for each call and reuses none. A type that matches no test gets an empty cell.
std::shared_ptr<ui::TableViewCell> SVURInformationVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& path) {
  if (isPersonPage()) return personCell(tableView, path);
  if (type == kClassPage) return classCell(tableView, path);
  if (type == kGroupPage || type == kDiscussionPage) return groupCell(path);
  if (type == kPublicAccountPage) return publicCell(tableView, path);
  if (isChatDetails()) return chatCell(tableView, path);
  return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
}

// Role type 0 reads the profile of the signed-in user, and other role types read person(). Both
// measuredRowHeight and personCell use this method, so height and text come from the same source.
// A missing record gives an empty text.
std::string SVURInformationVC::introduction() const {
  if (roleType_ == 0) {
    auto me = UserSession::currentProfile();
    return me ? relations::textOf(me->myselfIntroduce) : std::string();
  }
  auto record = person();
  return record ? relations::textOf(record->myselfIntroduce) : std::string();
}

// Finds the height from the page type and the row's title. Text rows take the measured height plus
// 30, but at least 47: a text 50 high gives 80, and one 15 high gives 45 and so 47.
double SVURInformationVC::measuredRowHeight(const ui::IndexPath& path) {
  const std::size_t section = static_cast<std::size_t>(path.section);
  const std::size_t row = static_cast<std::size_t>(path.row);
  // A path outside titleArray_ gets the plain height and never reaches the indexing below.
  if (section >= titleArray_.size() || row >= titleArray_[section].size()) return kRowsMinimum;
  const std::string& title = titleArray_[section][row];
  if (type == kPublicAccountPage) {
    // On an account page only the introduction in section 0 grows with its text.
    if (section != 0) return kRowsMinimum;
    auto account = publicRecord();
    return std::max(kRowsMinimum, rowsMeasure(account ? relations::textOf(account->introduce) : "", 13).height + 30);
  }
  // Mirrors the test in personCell: without a record, and not on one's own page, the values stay
  // empty and the plain height is enough.
  if (isPersonPage() && (person() || roleType_ == 0)) {
    // Rows are recognised by their exact title, here and in personCell, so a changed title has to
    // be changed in both places and where titleArray_ is filled.
    if (title == "个性签名") return std::max(kRowsMinimum, rowsMeasure(introduction(), 14).height + 30);
    // The album strip is 80 high and starts at y = 4, which leaves 4 points below it.
    if (title == "个人相册") return 88;
  }
  if ((type == kGroupPage || type == kDiscussionPage) && title == "群描述") {
    auto group = groupRecord();
    const std::string description = group ? relations::textOf(group->groupDesc) : std::string();
    if (!description.empty()) return std::max(kRowsMinimum, rowsMeasure(description, 14).height + 30);
  }
  if ((type == kClassChatPage || type == kGroupChatPage) && section == 0) return 80;
  return kRowsMinimum;
}

std::optional<double> SVURInformationVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return measuredRowHeight(path);
}

std::optional<double> SVURInformationVC::heightForHeaderInSection(ui::TableView&, int) { return 0.0; }
// One point of the page's ground colour separates the sections, while section headers take no
// height.
std::optional<double> SVURInformationVC::heightForFooterInSection(ui::TableView&, int) { return 1.0; }

std::shared_ptr<ui::View> SVURInformationVC::viewForHeaderInSection(ui::TableView&, int) {
  auto view = ui::View::create(ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), 0));
  view->setBackgroundColor(kRowsGround);
  return view;
}

std::shared_ptr<ui::View> SVURInformationVC::viewForFooterInSection(ui::TableView&, int) {
  auto view = ui::View::create(ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), 1));
  view->setBackgroundColor(kRowsGround);
  return view;
}

// Each cell of this kind is created with a hidden album strip that stays with it through reuse.
// The other content is cleared and built again for the row, and the strip is shown for the album
// row alone.
std::shared_ptr<ui::TableViewCell> SVURInformationVC::personCell(ui::TableView& table, const ui::IndexPath& path) {
  constexpr const char* kIdentifier = "UserInfoTypeCell";
  auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    // The strip starts at 93 and is 113 narrower than the cell, so it ends 20 points before the
    // cell's right edge.
    auto strip = ui::View::make<ui::ScrollView>(ui::RectMake(93, 4, cell->frame().width() - 113, 80));
    strip->setTag(kAlbumStripTag);
    strip->setBackgroundColor(ui::Color::clear());
    strip->setHidden(true);
    cell->contentView()->addSubview(strip);
  }
  rowsClear(cell, true);
  // Relies on the strip added at creation; the table must not hold cells under this identifier
  // that were made elsewhere, or the cast would give null.
  auto strip = std::dynamic_pointer_cast<ui::ScrollView>(cell->contentView()->viewWithTag(kAlbumStripTag));
  const auto covers = strip->subviews();
  for (const auto& cover : covers) cover->removeFromSuperview();
  // Hidden again for all rows, because the reused cell may have shown the album before.
  strip->setHidden(true);
  const std::string& title = titleArray_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
  auto titleLabel = rowsTitleLabel(title);
  titleLabel->setContentMode(ui::ContentMode::Center);
  cell->contentView()->addSubview(titleLabel);
  const double width = cell->frame().width();
  auto value = rowsValueLabel(ui::RectMake(93, 17, width - 120, 13));
  cell->contentView()->addSubview(value);
  // Until a record is there, the row shows its title and an empty value. The page of role type 0
  // goes on without one, as its introduction comes from the session profile.
  if (!person() && roleType_ != 0) return cell;

  if (title == "个性签名") {
    const std::string text = introduction();
    if (!text.empty()) {
      const ui::Size size = rowsMeasure(text, 14);
      // The text starts 15 points down, half of the 30 that measuredRowHeight adds, so the same
      // space remains below it.
      value->setFrame(ui::RectMake(93, 15, size.width, size.height));
      value->setContentMode(ui::ContentMode::Top);
      value->setText(text);
    } else {
      value->setText(kRowsNoIntroduction);
    }
  } else if (title == "朋友圈") {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (!newMsg_.empty()) {
      // The preview is held to one line, and the width it is cut to below is the width of this
      // frame.
      value->setNumberOfLines(1);
      value->setFrame(ui::RectMake(93, 17, width - 120, 18));
      // The newest post's start: it ends in "…" where the line does.
      value->setText(ui::TextMetrics::truncate(newMsg_, value->font(), width - 120));
    } else {
      value->setText(kRowsNoPost);
    }
  } else if (title == "个人相册") {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    titleLabel->setFrame(ui::RectMake(15, 33, 65, 13));
    strip->setHidden(false);
    // With its touches turned off the strip does not swallow the tap, and the row is selected and
    // opens the album list.
    strip->setUserInteractionEnabled(false);
    double right = 0;
    // Shows three covers at most, at x = 0, 66 and 132, each 56 wide, so three of them end at 188.
    for (std::size_t i = 0; i < albums_.size() && i < 3; ++i) {
      auto cover = ui::View::make<SVPhotoView>(ui::RectMake(66.0 * static_cast<double>(i), 13, 56, 56));
      cover->setImage(ui::Image::named("svfz_icon_header"), false);
      // An entry that is not an object, or has no cover address, keeps the placeholder and still
      // takes its place.
      const std::string url = albums_[i].is_object() ? rt::stringValue(albums_[i].value("coverUrl", rt::Json(""))) : "";
      if (!url.empty()) cover->getImageWithURL(url);
      strip->addSubview(cover);
      right = cover->frame().maxX();
    }
    // The content is never narrower than the strip. In a cell 320 wide, three covers end at 188
    // and the content width is 207.
    strip->setContentSize({std::max(right, width - 113), 80});
  }
  return cell;
}

// Section 0 shows the member count with an arrow, since its tap opens the member list. In the
// other sections the first row shows the creation date when the class has one, and further rows
// show the title alone.
std::shared_ptr<ui::TableViewCell> SVURInformationVC::classCell(ui::TableView& table, const ui::IndexPath& path) {
  constexpr const char* kIdentifier = "ClassInfoTypeCell";
  auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
  rowsClear(cell, false);
  const std::string& title = titleArray_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
  cell->contentView()->addSubview(rowsTitleLabel(title));
  auto value = rowsValueLabel(ui::RectMake(93, 17, cell->frame().width() - 80, 13));
  cell->contentView()->addSubview(value);
  auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
  if (path.section == 0) {
    value->setText(fmt::format("{}", classMemberCount_));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else if (path.row == 0 && info && info->createDate) {
    // Milliseconds, cut to whole seconds.
    value->setText(rowsDate(static_cast<double>(integerOf(info->createDate) / 1000)));
  }
  return cell;
}

// Serves group and discussion pages. Because the cell is new each time, it needs no clearing
// before it is filled.
std::shared_ptr<ui::TableViewCell> SVURInformationVC::groupCell(const ui::IndexPath& path) {
  auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "QunInfoTypeCell");
  const std::string& title = titleArray_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
  cell->contentView()->addSubview(rowsTitleLabel(title));
  auto value = rowsValueLabel(ui::RectMake(80, 17, cell->frame().width() - 80, 13));
  cell->contentView()->addSubview(value);
  auto group = groupRecord();
  auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(model);
  const std::string description = group ? relations::textOf(group->groupDesc) : std::string();
  // A group's own member count comes first, then the count of a discussion record, and 0 when
  // neither is there.
  const std::int64_t count = group ? integerOf(group->memberCount) : info ? info->count : 0;
  if (path.section == 0) {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // A count of 12 is shown as 12人.
    value->setText(fmt::format("{}人", count));
  } else if (path.row == 0) {
    if (group && group->createDate) value->setText(rowsDate(static_cast<double>(integerOf(group->createDate))));
  } else if (!description.empty()) {
    // Measured with font size 14, the size rowsValueLabel uses by default, so that the frame fits
    // the wrapped text.
    const ui::Size size = rowsMeasure(description, 14);
    value->setFrame(ui::RectMake(80, 17, size.width, size.height));
    value->setText(description);
  }
  return cell;
}

// The switch is made with the cell and reused; only its visibility and state are set per row.
// Section 0 holds the introduction, the first row of section 2 the switch, and the remaining rows
// a title with an arrow.
std::shared_ptr<ui::TableViewCell> SVURInformationVC::publicCell(ui::TableView& table, const ui::IndexPath& path) {
  constexpr const char* kIdentifier = "OtherInfoTypeCell";
  auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    auto toggle = ui::Switch::create(ui::RectMake(ui::Screen::mainScreen().bounds().width() - 60, 10, 60, 30));
    toggle->setTag(kSwitchTag);
    // The handler is attached once, when the cell is created. Attaching it on reuse would add
    // another handler each time and send one change several times.
    toggle->addTarget(this, [weak](ui::Control& sender) {
      auto page = weak.lock();
      auto* on = dynamic_cast<ui::Switch*>(&sender);
      if (page && on) page->switchChangeValue(*on);
    }, ui::ControlEventValueChanged);
    // Added to the cell itself, because rowsClear empties the content view and would remove the
    // switch from there.
    cell->addSubview(toggle);
  }
  rowsClear(cell, false);
  auto toggle = std::dynamic_pointer_cast<ui::Switch>(cell->viewWithTag(kSwitchTag));
  // Hidden first, because the cell may have been the switch row before.
  toggle->setHidden(true);
  const std::string& title = titleArray_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
  cell->textLabel()->setTextColor(kRowsTitleGrey);
  cell->textLabel()->setFont(ui::Font::boldSystemFont(15));
  cell->textLabel()->setText(title);
  auto account = publicRecord();
  if (path.section == 0) {
    // The introduction needs a title at a fixed place beside wrapped text, so the cell's own label
    // is emptied and a separate title label is used.
    cell->textLabel()->setText("");
    cell->contentView()->addSubview(rowsTitleLabel(title, 13));
    const std::string introduce = account ? relations::textOf(account->introduce) : std::string();
    const ui::Size size = rowsMeasure(introduce, 13);
    auto value = rowsValueLabel(ui::RectMake(80, 17, size.width, size.height), 13);
    value->setText(introduce);
    cell->contentView()->addSubview(value);
  } else if (path.section == 2 && path.row == 0) {
    toggle->setHidden(false);
    toggle->setOn(isCancernPublicCode(model));
  } else {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

// Does nothing unless the account is followed. Otherwise the account record is changed at once and
// the manager is told of the new setting; nothing here waits for the outcome.
void SVURInformationVC::switchChangeValue(ui::Switch& sender) {
  auto account = publicRecord();
  if (!account || !isCancernPublicCode(account)) return;
  account->isCancern = rt::Json(fmt::format("{}", sender.isOn() ? 1 : 0));
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.setAccountReceives(account, sender.isOn(), nullptr);
  });
}

// ---- footer

std::shared_ptr<ui::View> SVURInformationVC::layoutTableViewFootView() {
  // When the model is a record that carries the current user's own id, there is no footer, as one
  // cannot message or add oneself. The id passes through an integer first, so the comparison is
  // made between plain decimal texts.
  auto table = std::dynamic_pointer_cast<SVTableModel>(model);
  const std::string recordUser = table ? relations::textOf(table->userId) : std::string();
  if (!recordUser.empty() && std::to_string(rt::longLongValue(rt::Json(recordUser))) == currentUserId()) {
    return nullptr;
  }
  const double width = ui::Screen::mainScreen().bounds().width();
  // Made for two buttons of 40: one from 10 to 50, the other from 60 to 100.
  auto footer = ui::View::create(ui::RectMake(0, 0, width, 100));
  footer->setBackgroundColor(ui::Color::clear());
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  // Captures the locals by reference and is called only within this method. The button's handler
  // outlives the method, so it takes the weak page and the action by value.
  auto add = [&](const std::string& title, double y, const ui::Color& color, int tag,
                 std::function<void(SVURInformationVC&, ui::Control&)> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::RectMake(10, y, width - 20, 40));
    button->setBackgroundImage(ui::Image::named("userInfoBtn_normal"), ui::ControlStateNormal);
    button->setBackgroundImage(ui::Image::named("userInfoBtn_push"), ui::ControlStateHighlighted);
    button->titleLabel()->setFont(ui::Font::systemFont(17));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(color, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
    button->setTag(tag);
    button->addTarget(this, [weak, action](ui::Control& sender) {
      if (auto page = weak.lock()) action(*page, sender);
    }, ui::ControlEventTouchUpInside);
    footer->addSubview(button);
  };
  auto send = [](SVURInformationVC& page, ui::Control&) { page.sendMessage(); };
  // The first button writes to a friend or family member, or else adds the person to the contacts.
  // The second offers the missing tie: a friend can be bound as family, and a family member added
  // as friend. Someone who is both gets the message button alone.
  if (isPersonPage()) {
    if (isFriend_ || isFamily_) {
      add("发消息", 10, kRowsFooterBlue, 0, send);
    } else {
      add("添加到通讯录", 10, kRowsFooterBlue, 0, [](SVURInformationVC& page, ui::Control&) { page.addFriend(0); });
    }
    if (isFriend_ && !isFamily_) {
      add("绑定为家人", 60, kRowsFooterBlue, 2, [](SVURInformationVC& page, ui::Control&) { page.addFriend(2); });
    } else if (isFamily_ && !isFriend_) {
      add("加为好友", 60, kRowsFooterBlue, 1, [](SVURInformationVC& page, ui::Control&) { page.addFriend(1); });
    }
  } else if (type == kClassPage || type == kGroupPage || type == kDiscussionPage) {
    auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model);
    // Class type "1" gets the empty footer. The cast gives null for records that are not classes,
    // so groups and discussions pass this test.
    if (info && relations::textOf(info->classType) == "1") return footer;
    // Only someone who neither owns the group nor belongs to it is offered to join; owners,
    // members and the class and discussion pages get the message button.
    if (type == kGroupPage && !isGroupOwner(model) && !isInGroup(model)) {
      add("加入群", 10, kRowsFooterBlue, 0, [](SVURInformationVC& page, ui::Control&) { page.joinGroup(); });
    } else {
      add("发消息", 10, kRowsFooterBlue, 0, send);
    }
  } else if (type == kDiscussionChatPage) {
    add("删除并退出", 10, kRowsFooterRed, 0, [](SVURInformationVC& page, ui::Control&) { page.quitDiscussion(); });
  } else if (type == kPublicAccountPage) {
    // Read once, so the button's title and its tag agree. The state is the one at building time,
    // and a later change shows only after the footer is built again.
    const bool followed = isCancernPublicCode(model);
    add(followed ? "取消关注" : "添加关注", 10, kRowsFooterRed, followed ? kUnfollowTag : kFollowTag,
        [](SVURInformationVC& page, ui::Control& sender) { page.cancelFoucus(sender); });
  }
  // Page types without a branch above get an empty footer of full height, not a null one.
  return footer;
}

// ---- taps

void SVURInformationVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) {
  // The highlight is taken off first, before any branch can return early or open another page.
  tableView.deselectRowAtIndexPath(path, false);
  auto record = model;
  // Inside this method the name stands for the lambda and hides the page's own memberList(). The
  // list types passed to it are 1 for a class, 2 for a group and 3 for a discussion.
  auto memberList = [&](const char* title, int listType) {
    pushScreen<ContactsScreenInputs>(ContactsScreenInputs::kMemberList, [listType, record](ContactsScreenInputs& inputs) {
      inputs.type = listType;
      inputs.comeFrom = 3;
      inputs.model = record;
    }, title);
  };
  if (isPersonPage()) {
    // Taps on a person go by row number, not by title. Role types 0 and 3 have posts in row 1 and
    // albums in row 2, while role type 2 has albums in row 1. A new order of titles has to be
    // matched here.
    const bool posts = roleType_ == 0 || roleType_ == 3;
    // Hides the outer record on purpose of type: the branches below need the person, not the raw
    // model.
    auto record = person();
    const std::string userId = record ? relations::textOf(record->userId) : std::string();
    if (posts && path.row == 1) {
      pushScreen<UserPostsInputs>(UserPostsInputs::kScreen, [userId](UserPostsInputs& inputs) {
        // Without a user id the posts page is given 0.
        inputs.userID = userId.empty() ? 0 : rt::longLongValue(rt::Json(userId));
      });
    } else if ((posts && path.row == 2) || (roleType_ == 2 && path.row == 1)) {
      pushScreen<AlbumListInputs>(AlbumListInputs::kScreen, [userId](AlbumListInputs& inputs) { inputs.userId = userId; });
    }
  } else if (type == kClassPage) {
    if (path.section == 0) memberList("班级", 1);
  } else if (type == kGroupPage) {
    // Someone outside the group gets the hint to join for a tap on any row, also on rows that
    // would open nothing for a member.
    if (!isInGroup(model)) {
      ui::AlertView::create(kHint, "请先加入群", nullptr, kOk)->show();
    } else if (path.section == 0) {
      memberList("群", 2);
    }
  } else if (type == kDiscussionPage) {
    if (path.section == 0) memberList("讨论组", 3);
  } else if (type == kPublicAccountPage) {
    if (path.section == 1) {
      // The page asks the site for this account's messages.
      pushScreen<AccountHistoryInputs>(AccountHistoryInputs::kScreen, [account = publicRecord()](AccountHistoryInputs& inputs) {
        inputs.account = account;
      }, "历史消息");
    } else if (path.section == 2 && path.row == 1) {
      auto account = publicRecord();
      if (!account) return;
      // The stored account, looked up by public id and type, is preferred for the conversation,
      // and the page's own record serves when the store has none.
      auto stored = relations::RelationReads::publicAccount(relations::textOf(account->publicId),
                                                                    static_cast<int>(integerOf(account->type)));
      if (!stored) stored = account;
      // Holds the account by value, so it can set up either a conversation that is already open or
      // a new one built by pushScreen.
      auto configure = [stored](ConversationScreenInputs& inputs) {
        // Kind 2 and kind 1 set their chat types. Any other kind, or a missing one, leaves the
        // chat type as the screen has it.
        const std::int64_t kind = stored->type ? rt::longLongValue(*stored->type) : 0;
        if (kind == 2) inputs.chatType = ConversationKind::SubscriptionAccount;
        if (kind == 1) inputs.chatType = ConversationKind::ServiceAccount;
        inputs.publicModel = stored;
      };
      auto navigation = navigationController();
      if (!navigation) return;
      // Looks for a conversation screen already in the stack and goes back to it, so that a second
      // one is not piled on top. It is set up for this account before the pop, so it appears with
      // the right one.
      for (const auto& screen : navigation->viewControllers()) {
        auto* open = dynamic_cast<ConversationScreenInputs*>(screen.get());
        // Both tests are needed: the cast shows that the screen takes these inputs, and the class
        // name that it is the conversation screen itself.
        if (open && screen->className() == contacts::kConversationScreen.className()) {
          configure(*open);
          navigation->popToViewController(screen, true);
          return;
        }
      }
      pushScreen<ConversationScreenInputs>(contacts::kConversationScreen, configure);
    }
  } else if (isChatDetails()) {
    // The rows of the chat detail pages have their own handler, as their cells have their own
    // builder in chatCell.
    chatRowTapped(path);
  }
}
