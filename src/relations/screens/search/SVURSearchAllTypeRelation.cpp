/*
 * Looks up one family member, class or group by what the user types and offers to bind or join it.
 * contentType() picks the request, the row layout, the detail page and the messages. A search runs
 * from the search bar through clickSearchButton, which cleans and checks the text, to toSearch,
 * which sends the request; finishRequestDatas then puts at most one record into dataArray_ and
 * reloads the table. Row buttons lead to the verification screen, or for some groups straight to a
 * join request. init must run before the view loads, because viewDidLoad uses the controller made
 * there.
 */
#include "relations/screens/search/SVURSearchAllTypeRelation.h"

#include "common/photo/AvatarImage.h"

#include "common/navigation/InformationScreenInputs.h"

#include <algorithm>
#include <charconv>

#include "common/alerts/SVMessage.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/screens/groups/SVGropDetailInfoCell.h"
#include "relations/screens/search/SearchRelationRow.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"

namespace {

// finishRequestDatas chooses its branch by comparing request->type() with 13, 102 and 118;
// failedRequestDatas also tests for 118.
constexpr std::int32_t kByIdClassType = 13;
constexpr std::int32_t kByIdJoinGroupType = 23;
constexpr std::int32_t kByIdPersonType = 102;
constexpr std::int32_t kByIdGroupType = 118;
// Added to the row to form a class button's tag and taken off again in clickAddClassButton: row 2
// becomes 3002 and back. Both places must use the same base. Group buttons carry the bare row.
constexpr long kByIdClassButtonTagBase = 3000;
constexpr const char* kByIdRelationRowId = "LianxiRenCell";
constexpr const char* kByIdGroupRowId = "groupInfoCell";
const ui::Color kByIdSelectedRowColor = ui::Color::rgb255(234, 240, 243);
const ui::Color kByIdActionTitleColor = ui::Color::rgb255(51, 129, 227);

// The value as a whole number, when it is one.
std::optional<long long> byIdWholeNumberOf(const SVField& field) {
  // Lets ids be compared whether they are stored as a number or as text: 42, "42" and "042" all
  // give 42.
  if (!field || field->is_null()) return std::nullopt;
  const std::string text = rt::stringValue(*field);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must use up the whole text. "12a" stops at the a and gives nothing, as do an empty
  // text and a number too large for long long. A leading minus is accepted.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A class id the user typed: decimal digits only, within range.
std::optional<std::int64_t> byIdClassIdOf(const std::string& text) {
  // The digit test comes first because from_chars would accept "-5". Empty text is refused here as
  // well, since all_of is true for an empty range.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With digits assured, what can still fail is the range: 9223372036854775807 passes and one more
  // gives nothing. Leading zeros are dropped, so "0012" becomes 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Buttons and separator lines (0.5 points high) left from a row's earlier use.
void byIdRemoveRowExtras(ui::TableViewCell& cell) {
  // A copy of the list, so that removal does not disturb the loop. It must run before the new line
  // and button are added, or it would take those away too. Only direct children of the content
  // view are looked at.
  const auto subviews = cell.contentView()->subviews();
  for (const auto& view : subviews) {
    if (std::dynamic_pointer_cast<ui::Button>(view) || view->frame().height() == 0.5) view->removeFromSuperview();
  }
}

std::shared_ptr<ui::Button> byIdActionButton(const ui::Rect& frame, const std::string& title, bool stretched) {
  auto button = ui::Button::create(frame);
  auto normal = ui::Image::named("addFriend_bnt_normal1.png");
  auto pushed = ui::Image::named("addFriend_bnt_push.png");
  // The caps of 5 points keep the image's edges unstretched when the button is larger than the
  // image.
  if (stretched) {
    normal = normal->stretchableImage(5, 5);
    pushed = pushed->stretchableImage(5, 5);
  }
  button->setBackgroundImage(normal, ui::ControlStateNormal);
  button->setBackgroundImage(pushed, ui::ControlStateHighlighted);
  button->setTitle(title, ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(12));
  button->setTitleColor(kByIdActionTitleColor, ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  return button;
}

}  // namespace

SVURSearchAllTypeRelation::~SVURSearchAllTypeRelation() {
  // Both controllers are handled through their common base. datasController_ is empty if the view
  // never loaded. Clearing the delegate before cancelling keeps a late callback from reaching a
  // screen that is being destroyed.
  for (const auto& controller : {std::static_pointer_cast<SVHTTPRequestCon>(relationDC_),
                                 std::static_pointer_cast<SVHTTPRequestCon>(datasController_)}) {
    if (!controller) continue;
    controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    controller->cancelRequests();
  }
}

void SVURSearchAllTypeRelation::init() {
  SVRefreshAndLoadMoreViewController::init();
  dataArray_.clear();
  lastSearchText_.clear();
  // Made here, but without a delegate until viewDidLoad, so a search started before the view loads
  // would have nobody to report to.
  relationDC_ = SVURSearchRelationDataController::create();
}

std::string SVURSearchAllTypeRelation::placeholderFor(int kind) {
  switch (kind) {
    case kFamilyMember: return "请输入家人莱帕网ID";
    case kClass: return "请输入班级ID";
    default: return "请输入群ID或者群名称";
  }
}

std::string SVURSearchAllTypeRelation::emptyMessageFor(int kind) {
  // Class and group reuse the placeholder as the alert text; the family text alone differs.
  return kind == kFamilyMember ? "请输入莱帕网ID" : placeholderFor(kind);
}

void SVURSearchAllTypeRelation::viewDidLoad() {
  SVRefreshAndLoadMoreViewController::viewDidLoad();
  relationDC_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURSearchAllTypeRelation>()));
  view()->setBackgroundColor(ui::Color::black());
  loadview();
  // Serves the class lookup and the direct group join, while relationDC_ serves the person and
  // group lookups. Both report to this screen, so replies are told apart by request type.
  datasController_ = SVURContactDatasController::create();
  datasController_->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURSearchAllTypeRelation>()));
}

void SVURSearchAllTypeRelation::loadview() {
  auto screenSelf = self<SVURSearchAllTypeRelation>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(screenSelf, &SVURSearchAllTypeRelation::pressLeftBtn);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();

  // The strip takes 40 points from y 64, so the table and the tap layer below both start at 104.
  // Changing its height means changing those two as well.
  auto strip = ui::View::create(ui::RectMake(0, 64, screen.width(), 40));
  strip->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  view()->addSubview(strip);
  searchBar_ = ui::View::make<SVURSearchBar>(ui::RectMake(0, 0, screen.width(), 40));
  searchBar_->setBarTintColor(ui::Color::clear());
  // Read once while the views are built, so the content type has to be set before the view loads.
  searchBar_->setPlaceholder(placeholderFor(contentType()));
  searchBar_->setDelegate(std::static_pointer_cast<SVURSearchBarDelegate>(screenSelf));
  strip->addSubview(searchBar_);

  auto table = tableView();
  table->setFrame(ui::RectMake(0, 104, screen.width(), screen.height() - 104));
  table->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setSeparatorColor(ui::Color::clear());
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(screenSelf));
  setHeadRefreshEnabled();

  // A clear layer over the table's area that catches taps while the user types. It has to start at
  // the back, or it would keep touches from the rows.
  backGroundView_ = ui::View::create(ui::RectMake(0, 104, 320, screen.height() - 104));
  backGroundView_->setBackgroundColor(ui::Color::clear());
  backGroundView_->setUserInteractionEnabled(true);
  // The screen owns the layer and the layer holds the gesture's handler, so a strong pointer in
  // the handler would keep the screen alive in a cycle.
  std::weak_ptr<SVURSearchAllTypeRelation> weak = screenSelf;
  backGroundView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->backgroundTap();
      }));
  view()->addSubview(backGroundView_);
  view()->sendSubviewToBack(backGroundView_);
}

void SVURSearchAllTypeRelation::viewWillAppear(bool animated) {
  SVRefreshAndLoadMoreViewController::viewWillAppear(animated);
  // Runs at each appearance, so the keyboard also comes up again on return from a detail or
  // verification screen.
  searchBar_->textField()->becomeFirstResponder();
}

void SVURSearchAllTypeRelation::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---- Search bar and touches -----------------------------------------------------

void SVURSearchAllTypeRelation::searchBarTextDidBeginEditing(SVURSearchBar& bar) {
  bar.setShowsCancelButton(true);
  // From now until refreshSearchBar, a tap on the list area ends the typing instead of selecting a
  // row.
  view()->bringSubviewToFront(backGroundView_);
}

void SVURSearchAllTypeRelation::searchBarSearchButtonClicked(SVURSearchBar& bar) {
  (void)bar;
  // The search must come first, because refreshSearchBar empties the text that clickSearchButton
  // reads.
  clickSearchButton();
  refreshSearchBar();
}

void SVURSearchAllTypeRelation::searchBarCancelButtonClicked(SVURSearchBar& bar) {
  (void)bar;
  refreshSearchBar();
}

void SVURSearchAllTypeRelation::refreshSearchBar() {
  // The layer over the list is in front only while the user types.
  view()->sendSubviewToBack(backGroundView_);
  searchBar_->textField()->resignFirstResponder();
  searchBar_->setShowsCancelButton(false);
  // Clears what was typed but leaves dataArray_ and lastSearchText_ alone, so cancelling does not
  // drop the results.
  searchBar_->setText("");
}

void SVURSearchAllTypeRelation::backgroundTap() { refreshSearchBar(); }

void SVURSearchAllTypeRelation::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  (void)scrollView;
  // Checked first, so that scrolling through results does not reset a bar that is not in use.
  if (searchBar_->textField()->isFirstResponder()) refreshSearchBar();
}

// ---- Search ---------------------------------------------------------------------

void SVURSearchAllTypeRelation::showAlert(const std::string& title, const std::string& message, int tag,
                                          bool twoButtons) {
  if (twoButtons) {
    SVMessage::showDeviceSelectWithTag(tag, title, {}, message, nullptr);
  } else {
    SVMessage::showAlertViewWithTag(tag, title, {}, message, nullptr);
  }
}

void SVURSearchAllTypeRelation::clickSearchButton() {
  dataArray_.clear();
  // Cleaned first, then checked: an id of spaces is no id at all.
  const std::string text = rt::replaceAll(rt::trimWhitespace(searchBar_->text()), " ", "");
  if (text.empty()) {
    showAlert(kAlertTitle, emptyMessageFor(contentType()), 100, false);
    return;
  }
  // Only a class lookup needs a number; the other kinds pass the text on as it is.
  if (contentType() == kClass && !byIdClassIdOf(text)) {
    showAlert(kAlertTitle, kBadClassId, 100, false);
    return;
  }
  // Set only after the checks, so a rejected entry leaves the previous search text in place.
  lastSearchText_ = text;
  toSearch(text);
}

bool SVURSearchAllTypeRelation::isCurrentUser(const SVField& userId) const {
  const auto me = UserSession::currentUserId();
  const auto id = byIdWholeNumberOf(userId);
  // Compared as numbers, so the text form of either id does not matter. The result is false when
  // nobody is signed in or when either id is not a whole number: an empty value on the left never
  // equals id, which is known to hold one.
  return me && id && byIdWholeNumberOf(rt::Json(*me)) == id;
}

void SVURSearchAllTypeRelation::toSearch(const std::string& text) {
  showWaitingWithTitle(kWaiting, markView(), true);
  const int kind = contentType();
  if (kind == kGroup) {
    relationDC_->doRequestSearchGroupInfoByGroupId(text);
  } else if (kind == kClass) {
    // clickSearchButton has already checked this, but toSearch parses again because it needs the
    // number. On failure the waiting panel shown above has to be taken down, since no reply will
    // come to do it.
    const auto classId = byIdClassIdOf(text);
    if (!classId) {
      hide(true);
      return;
    }
    datasController_->getClassInfoById(*classId, nullptr);
  } else if (kind == kFamilyMember) {
    // At once, so that the panel without text below replaces it.
    hide(false);
    // One's own id is answered here with an alert and no request is sent. The waiting panel is
    // already down at this point and is shown again only when a request follows.
    const auto me = UserSession::currentUserId();
    if (me && text == *me) {
      showAlert(kAlertTitle, kNotOneself, 100, false);
      return;
    }
    showWaitingWithTitle("", markView(), true);
    relationDC_->getSearchFriendByUseridWithDictionary({{"userId", text}});
  }
}

// ---- Table ----------------------------------------------------------------------

int SVURSearchAllTypeRelation::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(dataArray_.size());
}

std::optional<double> SVURSearchAllTypeRelation::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURSearchAllTypeRelation::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Groups use another cell class under their own reuse identifier, so the two casts never meet a
  // cell of the other kind.
  if (contentType() == kGroup) return groupRow(tableView, row);
  auto cell = std::dynamic_pointer_cast<SearchRelationRow>(tableView.dequeueReusableCellWithIdentifier(kByIdRelationRowId));
  // What stays the same for the life of a cell is set once here; the code after this block runs on
  // each use and must undo what an earlier row left.
  if (!cell) {
    cell = SearchRelationRow::create(kByIdRelationRowId);
    cell->setBackgroundColor(ui::Color::clear());
    auto selected = ui::View::create(cell->bounds());
    selected->setBackgroundColor(kByIdSelectedRowColor);
    cell->setSelectedBackgroundView(selected);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  // Comes before the line below and the button added by the fill methods, which it would otherwise
  // remove.
  byIdRemoveRowExtras(*cell);
  const bool last = row + 1 == dataArray_.size();
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  line->setFrame(last ? ui::RectMake(0, 54, 320, 0.5) : ui::RectMake(65, 54, 320, 0.5));
  cell->contentView()->addSubview(line);
  cell->headImage()->setClipsToBounds(true);
  cell->headImage()->layer().setCornerRadius(2);
  cell->dateLabel()->setHidden(true);
  cell->latestMessageLabel()->setHidden(true);
  cell->userRoleLabel()->setHidden(true);
  if (contentType() == kClass) {
    fillClassRow(*cell, row);
  } else {
    fillPersonRow(*cell, row);
  }
  return cell;
}

void SVURSearchAllTypeRelation::fillPersonRow(ui::TableViewCell& tableCell, std::size_t row) {
  // The cast is unchecked and relies on cellForRowAtIndexPath passing a SearchRelationRow.
  auto& cell = static_cast<SearchRelationRow&>(tableCell);
  auto person = std::dynamic_pointer_cast<SVURUserInfoModel>(dataArray_[row]);
  // A record of another type ends the fill before the texts and the button are set.
  if (!person) return;
  cell.setAvatarURL(relations::textOf(person->avatar));
  AvatarImage::load(cell.headImage(), relations::textOf(person->avatar), "svfz_icon_header");
  cell.nameLabel()->setText(relations::textOf(person->realName));
  // A missing sex is treated like 0, so both show 女; a value other than 0 shows 男.
  const bool male = person->sex && rt::intValue(*person->sex) != 0;
  cell.dutiesLabel()->setText(male ? "性 别: 男" : "性 别: 女");
  // No bind button for oneself or for someone already in the family list. isFriend was worked out
  // when the reply arrived.
  if (isCurrentUser(person->userId) || person->isFriend) return;
  auto bind = byIdActionButton(ui::RectMake(250, 10, 60, 32), "绑定家人", false);
  std::weak_ptr<SVURSearchAllTypeRelation> weak = self<SVURSearchAllTypeRelation>();
  // The handler needs no row, because a person search leaves a single record and
  // clickBindFamilyButton takes the first. The weak pointer keeps the button from holding the
  // screen alive.
  bind->addTarget(this, [weak](ui::Control&) {
    if (auto alive = weak.lock()) alive->clickBindFamilyButton();
  }, ui::ControlEventTouchUpInside);
  cell.contentView()->addSubview(bind);
}

void SVURSearchAllTypeRelation::fillClassRow(ui::TableViewCell& tableCell, std::size_t row) {
  auto& cell = static_cast<SearchRelationRow&>(tableCell);
  auto info = std::dynamic_pointer_cast<SVModelClassInfo>(dataArray_[row]);
  if (!info) return;
  cell.setAvatarURL(relations::textOf(info->classAvatar));
  AvatarImage::load(cell.headImage(), relations::textOf(info->classAvatar), "class_group.png");
  cell.nameLabel()->setText(relations::textOf(info->className_));
  cell.dutiesLabel()->setText(relations::textOf(info->classId));
  auto join = byIdActionButton(ui::RectMake(240, 10, 60, 30), info->isIn ? "已加入" : "加入班级", true);
  // For a class the user is already in, the button serves as a label: it gets neither tag nor
  // handler, and the image is kept from dimming while disabled.
  if (info->isIn) {
    join->setEnabled(false);
    join->setAdjustsImageWhenDisabled(false);
  } else {
    join->setTag(static_cast<long>(row) + kByIdClassButtonTagBase);
    std::weak_ptr<SVURSearchAllTypeRelation> weak = self<SVURSearchAllTypeRelation>();
    join->addTarget(this, [weak](ui::Control& control) {
      if (auto alive = weak.lock()) alive->clickAddClassButton(control.tag());
    }, ui::ControlEventTouchUpInside);
  }
  cell.contentView()->addSubview(join);
}

std::shared_ptr<ui::TableViewCell> SVURSearchAllTypeRelation::groupRow(ui::TableView& tableView, std::size_t row) {
  auto cell = std::dynamic_pointer_cast<SVGropDetailInfoCell>(tableView.dequeueReusableCellWithIdentifier(kByIdGroupRowId));
  if (!cell) {
    cell = SVGropDetailInfoCell::create(kByIdGroupRowId);
    auto selected = ui::View::create(cell->bounds());
    selected->setBackgroundColor(kByIdSelectedRowColor);
    cell->setSelectedBackgroundView(selected);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  // Also takes away the join button of the row's earlier use, whose tag and hidden state belonged
  // to another record.
  byIdRemoveRowExtras(*cell);
  const double width = ui::Screen::mainScreen().bounds().width();
  const bool last = row + 1 == dataArray_.size();
  auto line = ui::View::create(last ? ui::RectMake(0, 53.5, width, 0.5) : ui::RectMake(65, 53.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
  cell->contentView()->addSubview(line);
  auto group = std::dynamic_pointer_cast<SVModelClassInfo>(dataArray_[row]);
  // A record of another type still gives a cell with its line, but without a join button.
  if (!group) return cell;
  cell->headImageView()->setImage(ui::Image::named("class_group"));
  cell->headImageView()->setClipsToBounds(true);
  cell->headImageView()->layer().setCornerRadius(2);
  cell->groupNameLabel()->setText(relations::textOf(group->className_));
  cell->groupMembersCount()->setText(relations::textOf(group->memberCount));
  cell->favCount()->setText("0");
  auto join = ui::Button::create(ui::RectMake(240, 7, 80, 40));
  join->setBackgroundImage(ui::Image::named("add_normal"), ui::ControlStateNormal);
  join->setBackgroundImage(ui::Image::named("add_push"), ui::ControlStateHighlighted);
  join->titleLabel()->setFont(ui::Font::systemFont(12));
  // The bare row, without the base used for class buttons, since clickAddGroupButton uses the tag
  // directly as an index.
  join->setTag(static_cast<long>(row));
  // Membership is read each time the row is built, unlike isIn for classes, which is fixed when
  // the reply arrives.
  join->setHidden(isInGroup(*group));
  std::weak_ptr<SVURSearchAllTypeRelation> weak = self<SVURSearchAllTypeRelation>();
  join->addTarget(this, [weak](ui::Control& control) {
    if (auto alive = weak.lock()) alive->clickAddGroupButton(control.tag());
  }, ui::ControlEventTouchUpInside);
  cell->contentView()->addSubview(join);
  return cell;
}

bool SVURSearchAllTypeRelation::isInGroup(const SVModelClassInfo& group) const {
  const std::string groupId = relations::textOf(group.classId);
  // An empty id skips the lookup. A group missing from the stored relations still counts as joined
  // when the current user owns it.
  if (!groupId.empty() && relations::RelationReads::group(groupId)) return true;
  return isCurrentUser(group.owner);
}

void SVURSearchAllTypeRelation::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= dataArray_.size()) return;
  // The detail page belongs to the relation pages: made by name.
  const int kind = contentType();
  const InformationScreenInputs::PageType type =
      kind == kFamilyMember ? InformationScreenInputs::kPersonPage
      : kind == kClass      ? InformationScreenInputs::kClassPage
                            : InformationScreenInputs::kGroupPage;
  // The closure holds its own shared pointer, so the record stays alive even if a new search
  // clears dataArray_.
  auto record = dataArray_[row];
  InformationScreenInputs::push(navigationController(), [type, record](InformationScreenInputs& inputs) {
    inputs.type = type;
    inputs.model = record;
  });
}

// ---- Bind and join --------------------------------------------------------------

void SVURSearchAllTypeRelation::pushVerify(const std::shared_ptr<SVModel>& source, int kind) {
  auto verify = ui::ViewController::make<SVURVerifyViewController>();
  verify->setDelegate(std::static_pointer_cast<SVAddRelationViewDelegate>(self<SVURSearchAllTypeRelation>()));
  // The kind passed here is one of the verification screen's constants, not a content type.
  // Source, kind and delegate are set before the push, so the screen has them when it appears.
  verify->setSourceInfo(source);
  verify->setAddRelationType(kind);
  if (auto navigation = navigationController()) navigation->pushViewController(verify, true);
}

void SVURSearchAllTypeRelation::clickBindFamilyButton() {
  if (searchBar_->textField()->isFirstResponder()) searchBar_->textField()->resignFirstResponder();
  if (dataArray_.empty()) return;
  // The first record is the person shown, as finishRequestDatas clears the list before adding one.
  pushVerify(dataArray_.front(), SVURVerifyViewController::kBindFamily);
}

void SVURSearchAllTypeRelation::clickAddClassButton(long tag) {
  const long row = tag - kByIdClassButtonTagBase;
  // A tag below 3000 gives a negative row and is refused before the cast to an unsigned type,
  // where it would turn into a huge index. The upper check covers a list that has changed since
  // the button was made.
  if (row < 0 || static_cast<std::size_t>(row) >= dataArray_.size()) return;
  pushVerify(dataArray_[static_cast<std::size_t>(row)], SVURVerifyViewController::kJoinClass);
}

void SVURSearchAllTypeRelation::clickAddGroupButton(long tag) {
  if (dataArray_.empty() || tag < 0 || static_cast<std::size_t>(tag) >= dataArray_.size()) return;
  selectIndex_ = static_cast<int>(tag);
  auto group = std::dynamic_pointer_cast<SVModelClassInfo>(dataArray_[static_cast<std::size_t>(tag)]);
  if (!group) return;
  // A missing type becomes -1 rather than 0, so it cannot be taken for a group that is joined
  // directly. Type 2 goes through the verification screen, type 0 sends the request at once, and
  // other values do nothing.
  const int qunType = group->qunType ? rt::intValue(*group->qunType) : -1;
  if (qunType == 2) {
    pushVerify(group, SVURVerifyViewController::kJoinGroup);
  } else if (qunType == 0) {
    showWaitingWithTitle(kWaiting, markView(), true);
    const auto me = UserSession::currentUserId();
    const auto groupId = byIdWholeNumberOf(group->classId);
    // An id that is not a whole number, or a missing user, goes out as 0.
    datasController_->requestJoinGroup(groupId.value_or(0), me ? byIdWholeNumberOf(rt::Json(*me)).value_or(0) : 0,
                                       nullptr, nullptr);
  }
}

// The delegate requires this method, but this screen takes no action on it and drops both values.
void SVURSearchAllTypeRelation::clickSendButtonWithText(const std::string& text, int code) {
  (void)text, (void)code;
}

// ---- Replies --------------------------------------------------------------------

void SVURSearchAllTypeRelation::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // Taken down without animation before the branches run, since the group branch may put an alert
  // up next.
  hide(false);
  if (!request) return;
  auto table = tableView();
  switch (request->type()) {
    case kByIdClassType: {
      // Clearing first keeps the list at one record; results of successive searches are not
      // collected.
      dataArray_.clear();
      auto info = result.objectAs<SVModelClassInfo>();
      if (!info) break;
      // Membership is decided from the locally stored classes, so whatever the reply held is reset
      // first. If the id is not a number or no classes are stored, it stays false and the row
      // offers to join.
      info->isIn = false;
      if (const auto id = byIdWholeNumberOf(info->classId)) {
        if (auto mine = relations::RelationReads::classes()) {
          for (const auto& item : mine->items()) {
            auto stored = std::dynamic_pointer_cast<SVModelClassInfo>(item);
            if (stored && byIdWholeNumberOf(stored->classId) == id) info->isIn = true;
          }
        }
      }
      dataArray_.push_back(info);
      table->setContentOffset({0, 0});
      table->reloadData();
      break;
    }
    case kByIdPersonType: {
      dataArray_.clear();
      auto person = result.objectAs<SVURUserInfoModel>();
      if (!person) break;
      // Set to true only if a stored member has the same numeric id; fillPersonRow then leaves out
      // the bind button. Stored items of another type are skipped.
      person->isFriend = false;
      if (const auto id = byIdWholeNumberOf(person->userId)) {
        if (auto family = relations::RelationReads::listMembers("-1", 0)) {
          for (const auto& item : family->items()) {
            auto member = std::dynamic_pointer_cast<SVFriendModel>(item);
            if (member && byIdWholeNumberOf(member->userId) == id) person->isFriend = true;
          }
        }
      }
      dataArray_.push_back(person);
      table->reloadData();
      break;
    }
    case kByIdGroupType: {
      dataArray_.clear();
      if (auto group = result.objectAs<SVModelClassInfo>()) {
        dataArray_.push_back(group);
        table->setContentOffset({0, 0});
        table->reloadData();
      } else {
        // A group reply without a record is reported here, with the same alert as the case without
        // an error in failedRequestDatas.
        showAlert(kAlertTitle, kNoResult, 101, true);
      }
      break;
    }
    // Replies of other types have no effect beyond taking down the waiting panel at the top.
    default:
      break;
  }
}

void SVURSearchAllTypeRelation::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                   const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)userInfo;
  hide(true);
  // The screen's content type, not the type of the failed request, so a failed join passes through
  // the same message choice as a failed search.
  const int kind = contentType();
  // A group lookup that yields no record arrives without an error.
  if (!error && request && request->type() == kByIdGroupType) {
    showAlert(kAlertTitle, kNoResult, 101, true);
    return;
  }
  // Without an error the code is 0, which matches none of the special cases and ends in the
  // general alert with empty text.
  const long code = error ? error->code() : 0;
  const std::string text = error ? error->domain() : std::string();
  // For a person, code 1 alone means not found. For a class or group the text must match exactly
  // too: code 1 with "群不存在" gets its own message, while code 1 with other wording shows
  // kFailedTitle and that wording.
  if (code == 1 && kind == kFamilyMember) {
    showAlert(kAlertTitle, "亲,你搜索的好友不存在", 100, true);
  } else if (code == 1 && kind == kClass && text == "班级不存在") {
    showAlert(kAlertTitle, "亲,你搜索的班级不存在", 100, true);
  } else if (code == 1 && kind == kGroup && text == "群不存在") {
    showAlert(kAlertTitle, "亲,你搜索的群不存在", 100, true);
  } else {
    showAlert(kFailedTitle, text, 100, true);
  }
}
