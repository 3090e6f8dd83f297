#include "relations/screens/notice/SVURNewFriendController.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

#include "chat/store/MessageData.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SessionHistory.h"
#include "common/alerts/SVMessage.h"
#include "foundation/model/SVModels.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/family/SVFamilyDB.h"
#include "relations/family/SVFamilyModel.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVFriendModel.h"
#include "relations/notice/SVNotificationCenter.h"
#include "relations/contact/SVURContactDatasController.h"
#include "request/core/SVRequestConnection.h"

namespace {

constexpr const char* kNewFriendCellId = "newfriendCell";

std::vector<int> newFriendListedTypes(int noticeType) {
  switch (noticeType) {
    case 0: return {501, 901};
    case 1: return {901};
    case 3: return {103, 104};
    default: return {};
  }
}

// Failures meaning the request was already answered elsewhere.
bool newFriendAlreadyAnswered(long code) { return code == 4102 || code == 4000 || code == 4402; }

int newFriendType(const SVNotificationModel& notice) { return notice.msgType ? rt::intValue(*notice.msgType) : 0; }

rt::Json newFriendDescription(const SVNotificationModel& notice) { return notice.msgDesc.value_or(rt::Json::object()); }

rt::Json newFriendFirstActor(const SVNotificationModel& notice) {
  if (notice.optUsers && notice.optUsers->is_array() && !notice.optUsers->empty()) return (*notice.optUsers)[0];
  return rt::Json::object();
}

}  // namespace

SVURNewFriendController::~SVURNewFriendController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (datasController_) {
    datasController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    datasController_->cancelRequests();
  }
}

void SVURNewFriendController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));
  tableView_ = ui::TableView::create(ui::RectMake(0, 64, 320, screen.height() - 64), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURNewFriendController>()));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURNewFriendController>()));
  view()->addSubview(tableView_);

  datasController_ = SVURContactDatasController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURNewFriendController>()));

  emptyLabel_ = ui::Label::create(ui::RectMake(20, (screen.height() - 40) / 2 - 8, 280, 16));
  emptyLabel_->setFont(ui::Font::boldSystemFont(16));
  emptyLabel_->setText(kEmptyText);
  emptyLabel_->setTextColor(ui::Color::rgb255(162, 163, 164));
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(emptyLabel_);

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
  // The store's reads are short and serialised by the store; the list is
  // gathered here on the main queue so that the table never sees a half list.
  std::vector<std::shared_ptr<SVNotificationModel>> found;
  auto store = SVNotificationDB::shareNotificationDB();
  for (int type : newFriendListedTypes(noticeType())) {
    auto list = store->queryNotificationByMsgType(type);
    if (!list) continue;
    for (const auto& item : list->items()) {
      if (auto notice = std::dynamic_pointer_cast<SVNotificationModel>(item)) found.push_back(notice);
    }
  }
  for (const auto& notice : found) {
    notice->isRead = true;
    store->insertNotificationWithNotification(notice);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a->msgTime.value_or(0) > b->msgTime.value_or(0);
  });
  auto centre = SVNotificationCenter::sharedInstance();
  const int total = centre->unreadNewFamilyMsg() + centre->unreadNewFriendMsg() + centre->unreadNewGroupMsg();
  rt::NotificationCenter::defaultCenter().postNotificationName(SVNotificationCenter::kRelationMsgChangeNotification,
                                                               SVBoxedValue::create(rt::Json(total)));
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
  if (notice && notice->msgId) SVNotificationDB::shareNotificationDB()->deleteNotificationWithMsgId(rt::stringValue(*notice->msgId));
}

void SVURNewFriendController::didTapAgreeBtn(const std::shared_ptr<SVNotificationModel>& notice) { agree(notice); }

void SVURNewFriendController::didTapHeadImage(const rt::Json& person) {
  auto shown = SVFriendModel::createWithDictionary(person.is_object() ? person : rt::Json::object());
  InformationScreenInputs::push(navigationController(), [shown](InformationScreenInputs& inputs) {
    inputs.type = InformationScreenInputs::kPersonPage;
    inputs.model = shown;
  });
}

void SVURNewFriendController::agree(const std::shared_ptr<SVNotificationModel>& notice) {
  if (!notice || !notice->msgId) return;
  const std::string msgId = rt::stringValue(*notice->msgId);
  pending_[msgId] = notice;
  showWaitingWithTitle(kWaiting, markView(), true);
  datasController_->agreeNoticeId(rt::Json(msgId), rt::Json(msgId));
}

void SVURNewFriendController::refuse(const std::shared_ptr<SVNotificationModel>& notice) {
  if (!notice || !notice->msgId) return;
  const std::string msgId = rt::stringValue(*notice->msgId);
  pending_[msgId] = notice;
  datasController_->refuseNoticeId(rt::Json(msgId), rt::Json(msgId));
}

std::shared_ptr<SVNotificationModel> SVURNewFriendController::takePending(const rt::Json& userInfo) {
  auto it = pending_.find(rt::stringValue(userInfo));
  if (it == pending_.end()) return nullptr;
  auto notice = it->second;
  pending_.erase(it);
  return notice;
}

void SVURNewFriendController::markAnswered(const std::shared_ptr<SVNotificationModel>& notice, int result,
                                           const char* text) {
  notice->isHandle = true;
  notice->isRead = true;
  notice->handleResult = result;
  notice->resultDescripe = text;
  SVNotificationDB::shareNotificationDB()->insertNotificationWithNotification(notice);
  auto it = std::find(models_.begin(), models_.end(), notice);
  if (it == models_.end()) return;
  const int row = static_cast<int>(it - models_.begin());
  tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 0)}, ui::TableViewRowAnimation::Automatic);
}

void SVURNewFriendController::applyAgreement(const std::shared_ptr<SVNotificationModel>& notice) {
  const rt::Json description = newFriendDescription(*notice);
  const rt::Json actor = newFriendFirstActor(*notice);
  auto& center = rt::NotificationCenter::defaultCenter();
  auto actors = [&](const char* listId, int relationRole) {
    auto list = SVModel::make<SVFriendModels>();
    if (notice->optUsers && notice->optUsers->is_array()) {
      bool first = true;
      for (rt::Json user : *notice->optUsers) {
        user["groupId"] = listId;
        user["groupOrClassType"] = 0;
        if (first && relationRole >= 0) user["relationRole"] = relationRole;
        first = false;
        list->addValueWithDictionary(user);
      }
    }
    return list;
  };
  switch (newFriendType(*notice)) {
    case 501:
      SVListDB::shareListDB()->insertFriendsWithFriends(actors(SVFriendModel::kFriendsList, -1));
      center.postNotificationName(SVNotificationCenter::kRefreshFriend);
      addOptMessageWithString(fmt::format("你已添加了{},现在可以开始聊天了", rt::stringValue(rt::valueForKey(actor, "userName"))),
                              rt::stringValue(rt::valueForKey(actor, "userId")), 0);
      break;
    case 901: {
      auto relation = SVFamilyDB::shareInstance()->getRelationIdWithFamilyId(
          rt::intValue(rt::valueForKey(description, "role")), rt::intValue(rt::valueForKey(description, "sex")));
      SVListDB::shareListDB()->insertFriendsWithFriends(actors("-1", relation ? relation->RELATION_ID : 0));
      center.postNotificationName(SVNotificationCenter::kRefreshFamily);
      break;
    }
    case 103:
      addOptMessageWithString(fmt::format("你同意{}加入该群", rt::stringValue(rt::valueForKey(actor, "userName"))),
                              rt::stringValue(rt::valueForKey(description, "qunId")), 1);
      SVNotificationCenter::sharedInstance()->notificationOfJoinGroup(notice);
      center.postNotificationName(SVNotificationCenter::kRefreshGroup);
      break;
    case 104:
      SVNotificationCenter::sharedInstance()->notificationOfJoinGroup(notice);
      center.postNotificationName(SVNotificationCenter::kRefreshGroup);
      break;
    default:
      break;
  }
}

void SVURNewFriendController::resyncRelationOf(const std::shared_ptr<SVNotificationModel>& notice) {
  auto chain = SVChainDataController::shareInstance();
  switch (newFriendType(*notice)) {
    case 501: chain->requestFriendList(); break;
    case 901: chain->requestFamilyList(); break;
    case 103:
    case 104: chain->requestGroupList(true); break;
    default: break;
  }
}

void SVURNewFriendController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                 const rt::Json& userInfo, const RequestResult& result) {
  (void)result;
  hide(true);
  if (!request) return;
  auto notice = takePending(userInfo);
  if (!notice) return;
  if (request->type() == SVURContactDatasController::kAgreeNoticeType) {
    markAnswered(notice, 1, kAccepted);
    applyAgreement(notice);
  } else if (request->type() == SVURContactDatasController::kRefuseNoticeType) {
    markAnswered(notice, 2, kIgnored);
  }
}

void SVURNewFriendController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                 const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  hide(true);
  auto notice = request ? takePending(userInfo) : nullptr;
  if (notice && error && newFriendAlreadyAnswered(error->code())) {
    if (request->type() == SVURContactDatasController::kRefuseNoticeType) {
      markAnswered(notice, 2, kIgnored);
    } else {
      markAnswered(notice, 1, kAccepted);
      resyncRelationOf(notice);
    }
    return;
  }
  SVMessage::showAlertViewWithTag(0, kErrorTitle, {}, error ? error->domain() : std::string(), nullptr);
}

void SVURNewFriendController::addOptMessageWithString(const std::string& text, const std::string& uid, int type) {
  auto queue = rt::SerialQueue::create("addMsg");
  queue->async([text, uid, type, queue] { writeOptMessage(text, uid, type); });
}

bool SVURNewFriendController::writeOptMessage(const std::string& text, const std::string& uid, int type) {
  MessageData message;
  message.userId = rt::intValue(rt::Json(uid));
  message.creatTime = static_cast<int64_t>(std::time(nullptr));
  message.msgType = 1001;
  message.contentType = -1;
  message.msgSendStatus = 0;
  message.msgContent = text;
  auto session = SVCHChatDbOperation::sharedOperation()->updateSessionHistoryWithMessage(message, message.userId, type);
  if (!session) return false;
  auto row = std::make_shared<MessageData>(message);
  row->sessionID = session->autoID;
  SVSqliteMgr::sharedInstance()->addTableObject(row);
  return true;
}
