/*
 * Shows a paged table of groups that the user can open, join or leave for a search screen. models_
 * holds the rows, rightPage_ the page to request, and selectIndex_ first a category index and
 * later the row being joined. Requests go out through datasController_ and come back to
 * finishRequestDatas or failedRequestDatas, which hide the waiting view. A list load of type 0
 * replaces the rows and one of type 1 appends to them. Notifications of created and dissolved
 * groups change the same models_, and the table is told after each change.
 */
#include "relations/screens/groups/SVURAddGroupViewController.h"

#include <fmt/format.h>

#include "common/alerts/SVMessage.h"
#include "common/navigation/InformationScreenInputs.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/model/SVModels.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/legacy/SVVerifyRequest.h"
#include "relations/manager/RelationReads.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/groups/GroupCategories.h"
#include "relations/screens/groups/SVGropDetailInfoCell.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "request/core/SVRequestConnection.h"

namespace {

constexpr const char* kAddGroupCellId = "groupInfoCell";
// Added when a join button is tagged and subtracted when the tag is read back, so both places must
// use the same offset.
constexpr long kAddGroupJoinTag = 0;

// A group without an id counts as id 0 here, so comparisons and join requests get a number in
// every case.
int addGroupIdOf(const SVModelGroupInfo& group) { return rt::intValue(group.groupId.value_or(rt::Json(0))); }

}  // namespace

// The delegate is cleared before the requests are cancelled, so that cancelling has no one here to
// report to. datasController_ is made in viewDidLoad and is still null if the view never loaded.
SVURAddGroupViewController::~SVURAddGroupViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (datasController_) {
    datasController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    datasController_->cancelRequests();
  }
}

void SVURAddGroupViewController::viewDidLoad() {
  SVRefreshAndLoadMoreViewController::viewDidLoad();
  // The two arrays are filled in step, so one index gives both a category's title and its code.
  for (const auto& category : kGroupCategories) {
    leftDataArray_.emplace_back(category.title);
    leftCodeArray_.push_back(std::to_string(category.code));
  }
  // Must run before any join, because clickAddGroupButton reuses selectIndex_ for a table row.
  // Index 1, for example, gives leftCodeString_ "5", which openSearch later hands on. An index
  // outside the categories leaves the string as it was.
  if (selectIndex_ >= 0 && static_cast<std::size_t>(selectIndex_) < leftCodeArray_.size()) {
    leftCodeString_ = leftCodeArray_[static_cast<std::size_t>(selectIndex_)];
  }
  rightPage_ = "1";
  datasController_ = SVURContactDatasController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURAddGroupViewController>()));

  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURAddGroupViewController>(), &SVURAddGroupViewController::pressLeftBtn);
  const ui::Color background = ui::Color::rgb255(239, 239, 244);
  view()->setBackgroundColor(background);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();

  searchStrip_ = ui::View::create(ui::RectMake(0, 64, screen.width(), 40));
  searchStrip_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  view()->addSubview(searchStrip_);
  // The strip only leads to the search screen: its field never takes the keyboard.
  searchField_ = ui::TextField::create(ui::RectMake(8, 6, screen.width() - 16, 28));
  searchField_->setPlaceholder(kPlaceholder);
  searchField_->setBackgroundColor(ui::Color::clear());
  searchField_->setUserInteractionEnabled(false);
  searchStrip_->addSubview(searchField_);
  // The closures below hold only a weak pointer, so the gesture, the notification center and this
  // screen don't keep each other alive. Each one locks it first and does nothing once the screen
  // is gone.
  std::weak_ptr<SVURAddGroupViewController> weak = self<SVURAddGroupViewController>();
  searchStrip_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto list = weak.lock()) list->openSearch();
      }));

  auto table = tableView();
  // Starts right under the search strip: 64 + 40 = 104, and the height loses the same 104.
  table->setFrame(ui::RectMake(0, 104, screen.width(), screen.height() - 104));
  table->setBackgroundColor(background);
  table->layer().setBorderWidth(0.5);
  table->layer().setBorderColor(ui::Color::white(0.2, 0.2));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURAddGroupViewController>()));
  setHeadRefreshEnabled();

  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, kCreatedNotification, nullptr, [weak](const rt::Notification&) {
    if (auto list = weak.lock()) list->createAnewGroupAndRefresh();
  });
  // The dissolved group's id arrives boxed in the notification's object. An object of another kind
  // fails the cast and is ignored.
  center.addObserver(this, kDissolvedNotification, nullptr, [weak](const rt::Notification& note) {
    auto list = weak.lock();
    if (!list) return;
    if (auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(note.object)) list->dissolveGroupAndRefresh(boxed->value);
  });
  // Comes last because the load needs rightPage_ and datasController_ set, and its answer reloads
  // the table. Other types open with no rows.
  if (type_ == 8) loadSchoolGroupRequestWithType(0);
}

void SVURAddGroupViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// type says how the answer is to be merged: 0 replaces the rows, 1 appends. The page comes from
// rightPage_, so callers set that first.
void SVURAddGroupViewController::loadSchoolGroupRequestWithType(int type) {
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json& school = rt::valueForKey(settings, "svSchoolId");
  // An empty school id ends the load before the waiting view appears, since no answer would come
  // to hide it.
  if (!school.is_null() && rt::stringValue(school).empty()) return;
  showWaitingWithTitle(kWaiting, markView(), true);
  datasController_->searchSchoolGroup(rt::intValue(school), nullptr, rt::intValue(rt::Json(rightPage_)), kPageSize,
                                     type);
}

void SVURAddGroupViewController::loadMoreDadaRequest() {
  SVRefreshAndLoadMoreViewController::loadMoreDadaRequest();
  if (type_ != 8) return;
  // The page moves on before the request is sent, from "1" to "2" for example. If that load fails,
  // rightPage_ already names the page to ask for again.
  rightPage_ = std::to_string(rt::intValue(rt::Json(rightPage_)) + 1);
  loadSchoolGroupRequestWithType(1);
}

void SVURAddGroupViewController::resendMoreDataRequest() {
  // Calls the base class version on purpose: this class's own loadMoreDadaRequest would advance
  // rightPage_ and skip the page that failed.
  SVRefreshAndLoadMoreViewController::loadMoreDadaRequest();
  loadSchoolGroupRequestWithType(1);
}

// True if the group is found among the stored relations, or if the current user created it. The
// second test also covers a created group that the stored relations don't hold. With no current
// user, only the first can succeed.
bool SVURAddGroupViewController::isInGroup(const SVModelGroupInfo& group) const {
  const std::string groupId = rt::stringValue(group.groupId.value_or(rt::Json("")));
  if (!groupId.empty() && relations::RelationReads::group(groupId)) return true;
  const auto me = UserSession::currentUserId();
  return me && group.creatorId && rt::intValue(*group.creatorId) == rt::intValue(rt::Json(*me));
}

int SVURAddGroupViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return static_cast<int>(models_.size());
}

std::optional<double> SVURAddGroupViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SVURAddGroupViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVGropDetailInfoCell>(tableView.dequeueReusableCellWithIdentifier(kAddGroupCellId));
  if (!cell) {
    cell = SVGropDetailInfoCell::create(kAddGroupCellId);
    auto selected = ui::View::create(cell->bounds());
    selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
    cell->setSelectedBackgroundView(selected);
  }
  // Every fill adds a new join button and separator, so those of the previous fill are removed
  // first or they would pile up in reused cells. Separators are recognised by their height of
  // exactly 0.5; the cell's own views are 10 to 40 high and stay. The list is held in a local
  // because removal changes the view's children.
  const auto subviews = cell->contentView()->subviews();
  for (const auto& view : subviews) {
    if (std::dynamic_pointer_cast<ui::Button>(view) || view->frame().height() == 0.5) view->removeFromSuperview();
  }
  cell->setBackgroundColor(ui::Color::whiteColor());
  const auto row = static_cast<std::size_t>(indexPath.row);
  const auto& group = *models_[row];
  cell->headImageView()->setImage(ui::Image::named("class_group"));
  cell->headImageView()->layer().setCornerRadius(2);
  cell->groupNameLabel()->setText(group.groupName ? rt::stringValue(*group.groupName) : "");
  cell->groupMembersCount()->setText(fmt::format("{}", rt::intValue(group.memberCount.value_or(rt::Json(0)))));
  cell->favCount()->setText("0");

  auto join = ui::Button::create(type_ == 8 ? ui::RectMake(240, 7, 80, 40) : ui::RectMake(175, 6, 80, 40));
  join->titleLabel()->setFont(ui::Font::systemFont(12));
  join->setBackgroundImage(ui::Image::named("add_normal"), ui::ControlStateNormal);
  join->setBackgroundImage(ui::Image::named("add_push"), ui::ControlStateHighlighted);
  // The tag carries the row to clickAddGroupButton, which checks it against models_ again.
  join->setTag(static_cast<long>(row) + kAddGroupJoinTag);
  join->setHidden(isInGroup(group));
  std::weak_ptr<SVURAddGroupViewController> weak = self<SVURAddGroupViewController>();
  join->addTarget(this, [weak](ui::Control& control) {
    if (auto list = weak.lock()) list->clickAddGroupButton(control.tag() - kAddGroupJoinTag);
  }, ui::ControlEventTouchUpInside);
  cell->contentView()->addSubview(join);

  const bool last = row + 1 == models_.size();
  auto line = ui::ImageView::create(ui::Image::named("line2.png"));
  // For type 8 the separator is inset to x 65, clear of the picture, except under the last row,
  // where it starts at the left edge.
  line->setFrame(type_ == 8 ? (last ? ui::RectMake(0, 54, 320, 0.5) : ui::RectMake(65, 53.5, 320, 0.5))
                            : ui::RectMake(0, 53.5, ui::Screen::mainScreen().bounds().width(), 0.5));
  cell->contentView()->addSubview(line);
  return cell;
}

void SVURAddGroupViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Deselection happens outside this check, so the highlight clears even when the row has no
  // model.
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < models_.size()) {
    auto group = models_[static_cast<std::size_t>(indexPath.row)];
    InformationScreenInputs::push(navigationController(), [group](InformationScreenInputs& inputs) {
      inputs.type = InformationScreenInputs::kGroupPage;
      inputs.model = group;
    });
  }
  tableView.deselectRowAtIndexPath(indexPath, true);
}

void SVURAddGroupViewController::openSearch() {
  // The search by id, made by its typed name; it searches groups.
  auto screen = ui::makeScreen(ContactsScreenInputs::kSearchById, [this](ContactsScreenInputs& inputs) {
    // The category code goes along with either search type; it stays as viewDidLoad left it,
    // whatever row was tapped since.
    inputs.type = type_ == 8 ? kSearchGroups : kSearchCampusGroups;
    inputs.searchGroupCode = leftCodeString_;
  });
  if (!screen) return;
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void SVURAddGroupViewController::clickAddGroupButton(long row) {
  if (row < 0 || static_cast<std::size_t>(row) >= models_.size()) return;
  // Stored before either branch, because joinGroup takes its group from selectIndex_, including
  // when text comes back later from the verify screen.
  selectIndex_ = static_cast<int>(row);
  const auto& group = models_[static_cast<std::size_t>(row)];
  // 2 asks for a text on the verify screen first, 0 joins at once without one. Any other value,
  // including the -1 used when the field is missing, does nothing.
  const int verify = rt::intValue(group->groupVerify.value_or(rt::Json(-1)));
  if (verify == 2) {
    auto verifyScreen = ui::ViewController::make<SVURVerifyViewController>();
    verifyScreen->setDelegate(std::static_pointer_cast<SVAddRelationViewDelegate>(self<SVURAddGroupViewController>()));
    verifyScreen->setAddRelationType(SVURVerifyViewController::kJoinGroup);
    verifyScreen->setSourceInfo(group);
    if (auto navigation = navigationController()) navigation->pushViewController(verifyScreen, true);
  } else if (verify == 0) {
    joinGroup(std::nullopt);
  }
}

void SVURAddGroupViewController::sendAddGroupRequestWithString(const std::string& text) { joinGroup(text); }

// Ends in the same join as sendAddGroupRequestWithString; the code plays no part in it.
void SVURAddGroupViewController::clickSendButtonWithText(const std::string& text, int code) {
  (void)code;
  joinGroup(text);
}

// Without a text the request carries a null JSON value, which differs from an empty string. The
// index is checked again here because models_ can shrink between the tap and this call.
void SVURAddGroupViewController::joinGroup(const std::optional<std::string>& text) {
  if (selectIndex_ < 0 || static_cast<std::size_t>(selectIndex_) >= models_.size()) return;
  showWaitingWithTitle(kWaiting, markView(), true);
  const auto me = UserSession::currentUserId();
  datasController_->requestJoinGroup(addGroupIdOf(*models_[static_cast<std::size_t>(selectIndex_)]),
                                     rt::intValue(rt::Json(me.value_or("0"))), text ? rt::Json(*text) : rt::Json(),
                                     nullptr);
}

void SVURAddGroupViewController::createAnewGroupAndRefresh() {
  // Asks for the page where the next row belongs. If kPageSize were 20, 45 rows would give 45 / 20
  // + 1 = 3, a page whose first 5 rows are already shown; finishRequestDatas cuts that overlap.
  // With 40 rows page 3 would be wholly new.
  rightPage_ = std::to_string(models_.size() / kPageSize + 1);
  loadSchoolGroupRequestWithType(1);
}

void SVURAddGroupViewController::dissolveGroupAndRefresh(const rt::Json& groupId) {
  const int id = rt::intValue(groupId);
  for (std::size_t i = 0; i < models_.size(); ++i) {
    if (addGroupIdOf(*models_[i]) != id) continue;
    // The model goes before the table row, so the row count the table reads back already matches
    // the deletion. Only the first match is removed, and an unknown id changes nothing.
    models_.erase(models_.begin() + static_cast<std::ptrdiff_t>(i));
    tableView()->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(i), 0)},
                                        ui::TableViewRowAnimation::Automatic);
    return;
  }
}

void SVURAddGroupViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                    const rt::Json& userInfo, const RequestResult& result) {
  // Runs before any check, so the waiting view goes away whatever the answer holds.
  hide(true);
  if (!request) return;
  if (request->type() == SVURContactDatasController::kSchoolGroupsType) {
    std::vector<std::shared_ptr<SVModelGroupInfo>> page;
    // If the result isn't a model list, page stays empty; items of another kind are dropped.
    if (auto list = result.objectAs<SVModels>()) {
      for (const auto& item : list->items()) {
        if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item)) page.push_back(group);
      }
    }
    const int kind = rt::intValue(userInfo);
    if (kind == 0) {
      models_ = std::move(page);
      tableView()->reloadData();
      loadMoreDadaFinishedWithType(kLoadMorePage);
    } else if (kind == 1) {
      // Taken from the whole page, before the overlap is cut. A page that only repeats known rows
      // therefore adds nothing but still counts as a page, not as the end of the list.
      const bool empty = page.empty();
      std::size_t from = 0;
      // Finds the last shown group in the new page and appends only what follows it. With 7 as the
      // last shown id and a page of 5, 7, 9, from becomes 2 and only 9 is added. If the id isn't
      // in the page, from stays 0 and the whole page is appended.
      if (!models_.empty()) {
        const int last = addGroupIdOf(*models_.back());
        for (std::size_t i = 0; i < page.size(); ++i) {
          if (addGroupIdOf(*page[i]) == last) {
            from = i + 1;
            break;
          }
        }
      }
      models_.insert(models_.end(), page.begin() + static_cast<std::ptrdiff_t>(from), page.end());
      tableView()->reloadData();
      loadMoreDadaFinishedWithType(empty ? kLoadMoreNoMore : kLoadMorePage);
    }
  } else if (request->type() == SVURContactDatasController::kJoinGroupType) {
    // A finished join leaves models_ and the page number alone; it shows the message and has the
    // group information reloaded.
    SVMessage::showDeviceSelectWithTag(10, "", {}, kJoined, nullptr);
    SVVerifyRequest::shareVerifyRequest()->reloadAllGroupInfoExceptFriendAndFamily();
  }
}

void SVURAddGroupViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                    const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)userInfo;
  hide(true);
  SVMessage::showDeviceSelectWithTag(100, kFailedTitle, {}, error ? error->domain() : std::string(), nullptr);
  // Only a failed list load changes the load-more state; a failed join just shows its message.
  // rightPage_ is kept, so resendMoreDataRequest can repeat the same page.
  if (request && request->type() == SVURContactDatasController::kSchoolGroupsType) loadMoreDadaFinishedWithType(kLoadMoreFailed);
}
