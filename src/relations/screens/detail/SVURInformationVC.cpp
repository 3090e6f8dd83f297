/*
 * Opens the page, loads its record and shows the answers. viewDidLoad picks rows and role from the
 * page type and the stored relations, builds the table from the record the opener set, then calls
 * request(). Answers come back in two ways: through the relations manager's completions, and
 * through finishRequestDatas for what the page's own data controller asks. Either way they replace
 * model or a small cached value, and then the table is reloaded or its header and footer rebuilt.
 * The type and record have to be set before the view loads, since rows, role and requests are
 * chosen from them.
 */
#include "relations/screens/detail/SVURInformationVC.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Screen.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/contacts/SVURUserInfoButton.h"
#include "request/core/SVRequestConnection.h"

namespace {

const char* detailPageTitle(InformationScreenInputs::PageType type) {
  switch (type) {
    case InformationScreenInputs::kPersonPage:
    case InformationScreenInputs::kFamilyPage:
    case InformationScreenInputs::kMemberPage:
      return "个人详情";
    case InformationScreenInputs::kClassPage:
    case InformationScreenInputs::kClassChatPage:
      return "班级详情";
    case InformationScreenInputs::kGroupPage:
    case InformationScreenInputs::kGroupChatPage:
      return "群组详情";
    case InformationScreenInputs::kDiscussionPage:
    case InformationScreenInputs::kDiscussionChatPage:
      return "讨论组详情";
    case InformationScreenInputs::kPublicAccountPage:
      return "公众号详情";
    default:
      return "";
  }
}

}  // namespace

// The delegate is cleared before the requests are cancelled, so a cancellation has no page to
// report to. The table is detached as well, because something else may still hold it after the
// page is gone.
SVURInformationVC::~SVURInformationVC() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (dataController_) {
    dataController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    dataController_->cancelRequests();
  }
  if (mainTableView_) {
    mainTableView_->setDataSource(nullptr);
    mainTableView_->setDelegate(nullptr);
  }
}

// Each outer entry is a table section and each inner one a row, so kClassPage has two sections, of
// one and two rows. Person pages start from the full list, which viewDidLoad then fits to the
// role. A type without a case gives no sections.
std::vector<std::vector<std::string>> SVURInformationVC::titlesForType(PageType type) {
  switch (type) {
    case kPersonPage:
    case kFamilyPage:
    case kMemberPage:
      return {{"个性签名", "朋友圈", "个人相册"}};
    case kClassPage:
      return {{"班级成员"}, {"创建时间", "班级描述"}};
    case kGroupPage:
    case kDiscussionPage:
      return {{"群成员"}, {"创建时间", "群描述"}};
    case kClassChatPage:
    case kGroupChatPage:
      return {{"班级成员"}, {"置顶聊天", "新消息通知"}, {"清空聊天记录"}};
    case kDiscussionChatPage:
    case kFriendChatPage:
      return {{"置顶聊天", "新消息通知"}, {"清空聊天记录"}};
    case kPublicAccountPage:
      return {{"功能介绍"}, {"查看历史消息"}, {"接收消息", "查看消息"}};
    default:
      return {};
  }
}

std::string SVURInformationVC::currentUserId() {
  return UserSession::currentUserId().value_or("");
}

// An absent field reads as 0, so a caller that must tell a missing id from a real 0 has to test
// the field itself.
std::int64_t SVURInformationVC::integerOf(const std::optional<rt::Json>& field) {
  return field ? rt::longLongValue(*field) : 0;
}

// This cast and the ones below give null when the record is of another kind or not set. They are
// made afresh on each call because answers replace the record while the page is open.
std::shared_ptr<SVFriendModel> SVURInformationVC::person() const {
  return std::dynamic_pointer_cast<SVFriendModel>(model);
}
std::shared_ptr<SVModelGroupInfo> SVURInformationVC::groupRecord() const {
  return std::dynamic_pointer_cast<SVModelGroupInfo>(model);
}
std::shared_ptr<SVModelPublic> SVURInformationVC::publicRecord() const {
  return std::dynamic_pointer_cast<SVModelPublic>(model);
}
std::shared_ptr<SVModelDiscussInfo> SVURInformationVC::discussionRecord() const {
  return std::dynamic_pointer_cast<SVModelDiscussInfo>(discussion);
}
std::shared_ptr<SVDiscussionMembers> SVURInformationVC::memberList() const {
  return std::dynamic_pointer_cast<SVDiscussionMembers>(members);
}

// Builds a record with the id alone, enough for request() to fetch the rest. Call it before the
// view loads. An unknown card type still changes the page type but leaves the record as it was.
void SVURInformationVC::setCard(const std::string& cardType, const std::string& id,
                                PageType infoType) {
  type = infoType;
  if (cardType == "personal") {
    model = SVFriendModel::createWithDictionary({{"userId", id}});
  } else if (cardType == "group") {
    model = SVModelGroupInfo::createWithDictionary({{"groupId", id}});
  } else if (cardType == "publicnum") {
    model = SVModelPublic::createWithDictionary({{"publicId", id}});
  }
}

void SVURInformationVC::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  titleArray_ = titlesForType(type);
  dataController_ = SVURContactDatasController::create();
  dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURInformationVC>()));
  setTitle(detailPageTitle(type));

  auto table = std::dynamic_pointer_cast<SVTableModel>(model);
  const bool groupPage = type == kGroupPage && groupRecord();
  const std::string recordUser = table ? relations::textOf(table->userId) : std::string();
  const std::int64_t recordUserId = recordUser.empty() ? 0 : rt::longLongValue(rt::Json(recordUser));
  // The "more" button is left out on the user's own page. The record's id goes through an integer
  // first, so 42 stored as a number or as text compares as "42"; a missing id becomes "0".
  if ((isPersonPage() || groupPage) && std::to_string(recordUserId) != currentUserId()) {
    std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
    CustomBarButtonItem::setBarRightCustomTarget(
        *navigationItem(), [weak] { if (auto page = weak.lock()) page->pressRigthBtn(); }, "more_n@2x",
        "more_p@2x");
  }

  // The role decides both the rows here and the extra requests in request(): 0 is the user's own
  // page, 3 a friend, 2 family, 4 neither. Friend is tested before family, so somebody who is both
  // gets role 3 and keeps the "朋友圈" row.
  if (isPersonPage()) {
    isFriend_ = relations::RelationReads::isFriend(recordUser);
    isFamily_ = relations::RelationReads::isFamily(recordUser);
    if (std::to_string(recordUserId) == currentUserId()) {
      roleType_ = 0;
      titleArray_ = {{"个性签名", "朋友圈", "个人相册"}};
    } else if (isFriend_) {
      roleType_ = 3;
      titleArray_ = {{"个性签名", "朋友圈", "个人相册"}};
    } else if (isFamily_) {
      roleType_ = 2;
      titleArray_ = {{"个性签名", "个人相册"}};
    } else {
      roleType_ = 4;
      titleArray_ = {{"个性签名"}};
    }
  }
  // Replaces the three sections from titlesForType, because the last one depends on whether the
  // account is in the relation store.
  if (type == kPublicAccountPage) reloadTitle();

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // The table starts 64 points down and gives up the same height, so its bottom meets the
  // screen's: a 568-point screen leaves 504.
  mainTableView_ = ui::TableView::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64),
                                         ui::TableViewStyle::Grouped);
  mainTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURInformationVC>()));
  mainTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURInformationVC>()));
  mainTableView_->setBackgroundView(nullptr);
  mainTableView_->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  mainTableView_->setContentInset({0, 0, 20, 0});
  mainTableView_->setSeparatorColor(ui::Color::rgb255(223, 223, 221));
  // Header and footer are first built from the opener's record, so the page has content before any
  // answer arrives.
  mainTableView_->setTableHeaderView(layoutTableViewHeaderView());
  mainTableView_->setTableFooterView(layoutTableViewFootView());
  view()->addSubview(mainTableView_);

  setBarTitle(title());
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  // The closure holds the page weakly, so the stored back action does not keep it alive.
  setBarLeftTarget([weak] {
    auto page = weak.lock();
    auto navigation = page ? page->navigationController() : nullptr;
    if (navigation) navigation->popViewControllerAnimated(true);
  });
  // Comes last because it reads roleType_, and its answers update the table and use the data
  // controller made above.
  request();
}

void SVURInformationVC::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  // Keyboard changes are followed only while the page is on screen; viewWillDisappear ends this,
  // so each appearance registers once.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ui::UIKeyboardWillChangeFrameNotification, nullptr, [weak](const rt::Notification& notification) {
        if (auto page = weak.lock()) page->keyboardWillChangeFrame(notification);
      });
}

void SVURInformationVC::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  rt::NotificationCenter::defaultCenter().removeObserver(this, ui::UIKeyboardWillChangeFrameNotification);
}

void SVURInformationVC::request() {
  auto table = std::dynamic_pointer_cast<SVTableModel>(model);
  std::weak_ptr<SVURInformationVC> weak = self<SVURInformationVC>();
  // A fetched class, group or discussion takes the record's place.
  auto showRecord = [weak](const relations::RelationsManager::Result& result) {
    // The answer can come after the page has been closed, in which case it is dropped. On failure
    // the page keeps the record it already shows.
    auto page = weak.lock();
    if (!page) return;
    if (!result.ok) return page->showFailure(result.error);
    page->model = result.record;
    // The discussion and class fields are kept in step with model, because other code reads them
    // directly: discussionRecord() casts discussion, and a class chat page takes its class id from
    // classInfo.
    if (page->type == kDiscussionPage) page->discussion = result.record;
    if (page->type == kClassPage || page->type == kClassChatPage) page->classInfo = result.record;
    if (page->mainTableView_) page->mainTableView_->reloadData();
    page->rebuildHeaderAndFooter();
  };
  switch (type) {
    case kGroupPage:
      if (table) {
        // The member count comes from the rows already stored, 0 when there are none, and this
        // load's completion does not change it. Groups are listed with 1 as the second argument,
        // classes below with 4.
        auto rows = relations::RelationReads::listMembers(relations::textOf(table->groupId), 1);
        classMemberCount_ = rows ? static_cast<int>(rows->count()) : 0;
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          // Groups do not use showRecord, because a join may be waiting for this answer:
          // groupInfoArrived then carries on with it.
          manager.loadGroup(
              integerOf(table->groupId), [weak](const relations::RelationsManager::Result& result) {
                auto page = weak.lock();
                if (!page) return;
                auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(result.record);
                if (result.ok && group) return page->groupInfoArrived(group);
                // A failed load, or a record that is not a group, drops the waiting join and its
                // progress display, so a later load does not start a join the user has given up
                // on.
                page->joinWaiting_ = false;
                page->hide(true);
                page->showFailure(result.error);
              });
        });
      }
      break;
    case kDiscussionPage:
      if (table) {
        auto stored = relations::RelationReads::discussionMembers(relations::textOf(table->groupId));
        classMemberCount_ = stored ? static_cast<int>(stored->count()) : 0;
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.loadDiscussion(*table->groupId, showRecord);
        });
      }
      break;
    case kClassPage:
      if (table) {
        auto rows = relations::RelationReads::listMembers(relations::textOf(table->classId), 4);
        classMemberCount_ = rows ? static_cast<int>(rows->count()) : 0;
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.loadClass(integerOf(table->classId), showRecord);
        });
      }
      break;
    case kPublicAccountPage:
      // Account details are asked through the page's own data controller, so the answer comes to
      // finishRequestDatas and not to a manager completion.
      if (auto account = publicRecord()) {
        dataController_->getPublicCodeInfo(integerOf(account->publicId), account->toDictionary());
      }
      break;
    case kClassChatPage:
      // A class chat page is identified by classInfo rather than model; without it nothing is
      // requested.
      if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(classInfo)) {
        relations::withRelationsManager([&](relations::RelationsManager& manager) {
          manager.loadClass(integerOf(info->classId), showRecord);
        });
      }
      break;
    case kPersonPage:
    case kFamilyPage:
    case kMemberPage: {
      // Without a user id there is nobody to load, so the posts and albums are skipped too.
      if (!table || !table->userId) break;
      // The text names the list the person was opened from; a member page sends null instead.
      rt::Json userInfo = type == kPersonPage   ? rt::Json("FriendTypeFromList")
                          : type == kFamilyPage ? rt::Json("FamilyTypeFromList")
                                                : rt::Json();
      relations::withRelationsManager([&](relations::RelationsManager& manager) {
        manager.loadPerson(
            *table->userId, userInfo, [weak](const relations::RelationsManager::Result& result) {
              auto page = weak.lock();
              if (!page) return;
              if (!result.ok) return page->showFailure(result.error);
              // Only the header and rows are refreshed. The role and the footer stay as
              // viewDidLoad set them.
              page->model = result.record;
              if (page->mainTableView_) {
                page->mainTableView_->setTableHeaderView(page->layoutTableViewHeaderView());
                page->mainTableView_->reloadData();
              }
            });
      });
      // The extra requests match the rows shown: roles 0 and 3 fetch posts and albums, role 2
      // albums only, and role 4, whose single row is the signature, fetches neither.
      const rt::Json whose = roleType_ == 0 ? rt::Json(currentUserId()) : *table->userId;
      if (roleType_ == 0 || roleType_ == 3) {
        dataController_->getFriendMessageWithUserId(rt::longLongValue(whose), 1);
      }
      if (roleType_ == 0 || roleType_ == 3 || roleType_ == 2) dataController_->getAlbumsWithUserId(whose, 1, 15);
      break;
    }
    default:
      break;
  }
}

// Starts from two sections and adds the message section for a followed account, giving three. It
// tests model, so call it after model has been replaced, and reload the table afterwards.
void SVURInformationVC::reloadTitle() {
  titleArray_ = {{"功能介绍"}, {"查看历史消息"}};
  if (isCancernPublicCode(model)) titleArray_.push_back({"接收消息", "查看消息"});
}

// Membership means that the group is found in the relation store. A record of another kind, or one
// missing from the store, counts as not a member.
bool SVURInformationVC::isInGroup(const std::shared_ptr<SVModel>& record) const {
  auto table = std::dynamic_pointer_cast<SVTableModel>(record);
  return table && relations::RelationReads::group(relations::textOf(table->groupId)) != nullptr;
}

// Ids are compared as integers, so a creator id held as text matches the same number. With nobody
// signed in the answer is false before any conversion, so an empty id cannot be taken for 0.
bool SVURInformationVC::isGroupOwner(const std::shared_ptr<SVModel>& record) const {
  auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(record);
  const std::string me = currentUserId();
  return group && group->creatorId && !me.empty() &&
         integerOf(group->creatorId) == rt::longLongValue(rt::Json(me));
}

bool SVURInformationVC::isDiscussionOwner(const std::shared_ptr<SVModel>& record) const {
  auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(record);
  const std::string me = currentUserId();
  return info && info->creatorId && !me.empty() && integerOf(info->creatorId) == rt::longLongValue(rt::Json(me));
}

bool SVURInformationVC::isInClass(const std::shared_ptr<SVModel>& record) const {
  auto table = std::dynamic_pointer_cast<SVTableModel>(record);
  return table && relations::RelationReads::classInfo(relations::textOf(table->classId)) != nullptr;
}

// A discussion's id is held in groupId, the field groups use too; what differs from isInGroup is
// the lookup.
bool SVURInformationVC::isInDiscussion(const std::shared_ptr<SVModel>& record) const {
  auto table = std::dynamic_pointer_cast<SVTableModel>(record);
  return table && relations::RelationReads::discussion(relations::textOf(table->groupId)) != nullptr;
}

// The lookup needs the account's type as well as its id; an absent type is passed as 0.
bool SVURInformationVC::isCancernPublicCode(const std::shared_ptr<SVModel>& record) const {
  auto account = std::dynamic_pointer_cast<SVModelPublic>(record);
  if (!account) return false;
  return relations::RelationReads::publicAccount(relations::textOf(account->publicId),
                                                          static_cast<int>(integerOf(account->type))) != nullptr;
}

void SVURInformationVC::popControllerWithCtl(const std::shared_ptr<ui::ViewController>& controller) {
  auto navigation = navigationController();
  if (!navigation) return;
  const auto stack = navigation->viewControllers();
  // The stack's size stands for "not found", which the bounds test below relies on.
  std::size_t index = stack.size();
  for (std::size_t i = 0; i < stack.size(); ++i)
    if (stack[i] == controller) index = i;
  // With the recent conversations screen at the root, the page goes straight back there, whatever
  // lies between.
  if (!stack.empty() && stack.front()->className() == "SVKPRecentlyMainViewController") {
    navigation->popToRootViewControllerAnimated(true);
  } else if (index < stack.size() && index >= 2 && stack[index - 1]->className() == "SVChatViewController") {
    navigation->popToViewController(stack[index - 2], true);
  } else {
    navigation->popViewControllerAnimated(true);
  }
}

void SVURInformationVC::membersDidChange() {
  rebuildHeaderAndFooter();
  if (mainTableView_) mainTableView_->reloadData();
}

// Builds both views anew from the current record, so set model and the membership data first.
// Before the table exists it does nothing.
void SVURInformationVC::rebuildHeaderAndFooter() {
  if (!mainTableView_) return;
  mainTableView_->setTableFooterView(layoutTableViewFootView());
  mainTableView_->setTableHeaderView(layoutTableViewHeaderView());
}

void SVURInformationVC::showFailure(const std::string& message) {
  ui::AlertView::create(kHint, message, nullptr, kOk)->show();
}

// ---- replies (what the page shows; the stores are the manager's)

void SVURInformationVC::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                           const rt::Json&, const RequestResult& result) {
  // The progress display goes first, so it is removed even when there is no request to handle.
  hide(true);
  if (!request) return;
  switch (request->type()) {
    case 8: {
      const rt::Json& reply = result.dictionary();
      // The payload may sit under "data" or be the reply itself; both forms are accepted.
      const rt::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : &reply;
      // Anything but an array becomes an empty one, so albums_ can be read as an array at all
      // times, and an answer without albums clears the earlier ones.
      albums_ = data->is_object() && data->contains("albumList") && (*data)["albumList"].is_array()
                    ? (*data)["albumList"]
                    : rt::Json::array();
      if (mainTableView_) mainTableView_->reloadData();
      break;
    }
    case 7: {
      // The newest post: the first item's content.
      const rt::Json& reply = result.dictionary();
      const rt::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : &reply;
      // The posts may be under "items" or the payload may itself be the list. For example {"data":
      // {"items": [{"content": "hi"}]}} gives "hi".
      const rt::Json* items = data->is_object() && data->contains("items") ? &(*data)["items"] : data;
      // An empty or malformed list leaves newMsg_ as it was; a first item without content sets it
      // to an empty text.
      if (items->is_array() && !items->empty() && (*items)[0].is_object()) {
        newMsg_ = rt::stringValue((*items)[0].value("content", rt::Json("")));
      }
      if (mainTableView_) mainTableView_->reloadData();
      break;
    }
    case 41: {
      auto account = result.objectAs<SVModelPublic>();
      if (!account) break;
      // The new record has to be in place before the calls below, as the rows, header and footer
      // are derived from it.
      model = account;
      reloadTitle();
      rebuildHeaderAndFooter();
      if (mainTableView_) mainTableView_->reloadData();
      break;
    }
    default:
      break;
  }
}

void SVURInformationVC::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                           const rt::Json&,
                                           const std::optional<rt::Status>& error) {
  hide(true);
  // The error's domain holds the text to show; without an error the alert has an empty message.
  showFailure(error ? error->domain() : std::string());
}

void SVURInformationVC::actionFailed(const std::string& error, bool reenableFooter) {
  hide(true);
  showFailure(error);
  if (!reenableFooter) return;
  if (auto footer = mainTableView_ ? mainTableView_->tableFooterView() : nullptr) {
    // Only buttons that are direct children of the footer are enabled again, so one nested in
    // another view would stay as it is.
    for (const auto& sub : footer->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) button->setEnabled(true);
  }
}

void SVURInformationVC::groupInfoArrived(const std::shared_ptr<SVModelGroupInfo>& group) {
  model = group;
  groupInfo = group;
  // Set before the waiting join is decided, so decideJoin() runs with the record and this flag
  // already in place.
  groupInfoLoaded_ = true;
  hide(true);
  if (mainTableView_) mainTableView_->reloadData();
  rebuildHeaderAndFooter();
  if (joinWaiting_) {
    // Cleared before the call, so one request to join is decided once, even if the group's
    // information arrives again.
    joinWaiting_ = false;
    decideJoin();
  }
}
