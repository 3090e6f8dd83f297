/*
 * Serves one conversation, chosen by `type`: targetId() turns the type and its relation record
 * into an id on which the row lookup, the addressing and the filter for incoming messages rest.
 * The type and the record therefore have to be set before the other methods are used. An outgoing
 * message is built, shown to the delegate and then passed on the global queue to the helper, which
 * stores and sends it. An incoming one arrives by notification in receiveANewMessage(), is matched
 * against type and id, and goes to the delegate once the row is marked read.
 */
#include "chat/pipeline/SVChatDataOperation.h"

#include <algorithm>
#include <chrono>

#include "chat/media/SVChatHelper.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVChatDB.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Whole seconds since 1970, the unit in which creatTime is compared with the date gap and the
// stale limit.
int64_t dataOperationNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             rt::Clock::shared().wallNow().time_since_epoch())
      .count();
}

// Without a current user the text "0" is converted, so the sender id is 0.
int32_t dataOperationMe() {
  return rt::intValue(rt::Json(CurrentUser::currentUserId().value_or("0")));
}

// A null record becomes an empty object, so the two readers below can look up a key without a null
// check.
rt::Json dataOperationDict(const std::shared_ptr<ModelObject>& record) {
  return record ? record->toDictionary() : rt::Json::object();
}

int32_t dataOperationId(const std::shared_ptr<ModelObject>& record, const char* key) {
  return rt::intValue(rt::valueForKey(dataOperationDict(record), key));
}

std::string dataOperationText(const std::shared_ptr<ModelObject>& record, const char* key) {
  return rt::stringValue(rt::valueForKey(dataOperationDict(record), key));
}

}  // namespace

std::shared_ptr<SVChatDataOperation> SVChatDataOperation::create() {
  // init() calls shared_from_this(), which throws std::bad_weak_ptr until a shared_ptr owns the
  // object, so it cannot run from the constructor. The constructor is private, which rules out
  // make_shared here.
  std::shared_ptr<SVChatDataOperation> operation(new SVChatDataOperation());
  operation->init();
  return operation;
}

void SVChatDataOperation::init() {
  messageHelper = std::make_shared<SVCHChatSendMessageHelper>();
  messageHelper->delegate =
      std::static_pointer_cast<SVCHChatSendMessageHelperDelegate>(shared_from_this());
  // The observer holds the operation weakly. A strong capture would keep it alive for as long as
  // it is registered, and the destructor that removes the observer would never run.
  std::weak_ptr<SVChatDataOperation> weak = shared_from_this();
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVCHChatDbOperation::kNewMessageNotification, nullptr,
      [weak](const rt::Notification& notification) {
        if (auto self = weak.lock()) self->receiveANewMessage(notification);
      });
}

SVChatDataOperation::~SVChatDataOperation() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (messageHelper) messageHelper->delegate.reset();
}

// Ends only the delivery of new messages; paging and sending do not depend on this observer and go
// on working.
void SVChatDataOperation::releaseNewMsgObserver() {
  rt::NotificationCenter::defaultCenter().removeObserver(
      this, SVCHChatDbOperation::kNewMessageNotification);
}

// A class record with classId 12 gives 12 under type 4, while the same record is ignored under
// type 1, which reads toGroupInfo. Types 3 and 5 have no case and give 0.
int32_t SVChatDataOperation::targetId() const {
  switch (type) {
    case 0:
      return dataOperationId(toUserInfo, "userId");
    case 1:
      return dataOperationId(toGroupInfo, "groupId");
    case 2:
      return dataOperationId(toDiscussInfo, "groupId");
    case 4:
      return dataOperationId(toClassInfo, "classId");
    case 6:
    case 7:
      return dataOperationId(toPublicInfo, "publicId");
    case 8:
    case 9:
      return type;  // the fixed counterpart of mobile broadcasts and campus notices
    default:
      return 0;
  }
}

// Types 8 and 9 are found by type alone. The others need id and type together, because a person
// and a group may carry the same number.
std::shared_ptr<SessionHistory> SVChatDataOperation::getSessionHistory() {
  auto store = SVChatDB::shareChatDB();
  std::shared_ptr<SessionHistory> row;
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
      row = std::dynamic_pointer_cast<SessionHistory>(
          store->getSessionHisByUIdAndSessType(targetId(), type));
      break;
    case 8:
    case 9:
      row = std::dynamic_pointer_cast<SessionHistory>(store->getSessionHisBySessionType(type));
      break;
    default:
      return nullptr;
  }
  // The count is cleared on the row object before the write, so the caller sees 0 even when the
  // write fails. A row already at 0 causes neither a write nor a notification here.
  if (row && row->unreadMsg != 0) {
    row->unreadMsg = 0;
    if (row->hasReadMessage()) rt::postNotificationOnMainQueue(SessionHistory::kChangeNotification);
  }
  return row;
}

// An existing row is returned with its unread count cleared by getSessionHistory(). Otherwise a
// row is filled from the record of the type; types 8 and 9 have no record, so they take the type
// as userId and a fixed name.
std::shared_ptr<SessionHistory> SVChatDataOperation::createNewSessionHistoryIfNotExist() {
  if (auto row = getSessionHistory()) return row;
  auto row = std::make_shared<SessionHistory>();
  row->userId = targetId();
  switch (type) {
    case 0:
      row->userName = dataOperationText(toUserInfo, "userName");
      row->avatar = dataOperationText(toUserInfo, "avatar");
      break;
    case 1:
      row->userName = dataOperationText(toGroupInfo, "groupName");
      row->avatar = dataOperationText(toGroupInfo, "groupAvatar");
      break;
    case 2:
      row->userName = dataOperationText(toDiscussInfo, "groupName");
      break;
    case 4:
      row->userName = dataOperationText(toClassInfo, "className");
      row->avatar = dataOperationText(toClassInfo, "classAvatar");
      break;
    case 6:
    case 7:
      // Found again by the account id, as the incoming pipeline files them.
      row->userName = dataOperationText(toPublicInfo, "publicName");
      row->avatar = dataOperationText(toPublicInfo, "avatar");
      break;
    case 8:
      row->userName = "移动广播";
      break;
    case 9:
      row->userName = "校园公告";
      break;
    default:
      break;
  }
  row->sessionType = type;
  row->msgType = 1;
  row->contentType = 0;
  row->unreadMsg = 0;
  row->creatTime = dataOperationNow();
  (void)row->toInsertSql();
  // An autoID still 0 after the insert means there is no stored row, and null keeps callers from
  // querying messages under session 0.
  return row->autoID != 0 ? row : nullptr;
}

// Walks the rows backwards, so the result runs from oldest to newest. The gap is measured from the
// last date item, not from the previous message: times 1000, 1500 and 1700 give date items before
// 1000 and 1700, because 1700 - 1000 is over 600 although the last two are only 200 apart.
SVChatHistory SVChatDataOperation::withDateItems(
    const std::vector<std::shared_ptr<MessageData>>& newestFirst) {
  SVChatHistory items;
  // Starting from 0 puts a date item before the first message of a page whenever its time is above
  // 600, as any present-day time is.
  int64_t reference = 0;
  const int64_t now = dataOperationNow();
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
    const auto& message = *it;
    if (message->creatTime - reference > kDateGapSeconds) {
      items.push_back({nullptr, message->creatTime});
      reference = message->creatTime;
    }
    // A message 30 s old keeps status 3; at 31 s it becomes 2. The object itself is changed as
    // well as the store, so the page being built already shows the failure.
    if (message->msgSendStatus == 3 && now - message->creatTime > kStaleSendingSeconds) {
      message->msgSendStatus = 2;
      (void)SVChatDB::shareChatDB()->updateMessage(message);
    }
    items.push_back({message, 0});
  }
  return items;
}

namespace {

// A failed query and an empty one both end as an empty vector, and rows that are not MessageData
// are dropped, so withDateItems() can dereference each element.
std::vector<std::shared_ptr<MessageData>> dataOperationMessages(
    const std::optional<SVChatDB::Rows>& rows) {
  std::vector<std::shared_ptr<MessageData>> messages;
  if (!rows) return messages;
  for (const auto& row : *rows) {
    if (auto message = std::dynamic_pointer_cast<MessageData>(row))
      messages.push_back(std::move(message));
  }
  return messages;
}

}  // namespace

std::optional<SVChatHistory> SVChatDataOperation::getChatHistoryDataWithCnt(int count) {
  // Uses the lookup that does not create, so reading the history of a conversation without a row
  // leaves the store without one. The boundary 0 below asks for the newest messages.
  auto row = getSessionHistory();
  if (!row) return std::nullopt;
  auto messages = dataOperationMessages(
      SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, row->autoID, count));
  if (messages.empty()) return std::nullopt;
  return withDateItems(messages);
}

std::optional<SVChatHistory> SVChatDataOperation::getMoreHistoryWithCurrentData(
    const SVChatHistory& current) {
  if (current.empty()) return std::nullopt;
  // The list is oldest first, so the first item that is not a date is the oldest message shown,
  // and its autoID bounds the query. A list of date items alone leaves 0, the value that asks for
  // the newest page.
  int32_t boundary = 0;
  for (const auto& item : current) {
    if (!item.isDate()) {
      boundary = item.message->autoID;
      break;
    }
  }
  auto row = createNewSessionHistoryIfNotExist();
  SVChatHistory result;
  if (row) {
    result =
        withDateItems(dataOperationMessages(SVChatDB::shareChatDB()->queryLastMessageWithAutoID(
            boundary, row->autoID, kOlderPageCount)));
  }
  // The list shown is appended unchanged, so with no older rows the result equals `current`. Date
  // items are not recomputed across the join: `current` keeps its leading one even if the last
  // older message is seconds away.
  result.insert(result.end(), current.begin(), current.end());
  return result;
}

std::shared_ptr<MessageData> SVChatDataOperation::newOutgoing(int32_t contentType) const {
  auto message = std::make_shared<MessageData>();
  message->msgSendStatus = 3;
  // m_type travels with the message into the model's messageType, whereas `type` decides the
  // addressing; the two are set separately.
  message->msgType = m_type;
  message->contentType = contentType;
  message->creatTime = dataOperationNow();
  message->userId = dataOperationMe();
  return message;
}

// The delegate is told before the job is queued, so it hears of the message before the helper can
// store or send it. Both work on the same object, so the sessionID the helper sets later appears
// in the message the delegate was given.
void SVChatDataOperation::tellShown(const std::shared_ptr<MessageData>& message) {
  if (auto listener = delegate.lock()) listener->sendAMessageAndReloadTable(message);
  sendMessageWith(message);
}

void SVChatDataOperation::sendMessageWithFilePath(const std::string& path, int64_t duration,
                                                  int32_t mediaType, const std::string& text,
                                                  const rt::Json& care,
                                                  const std::shared_ptr<ui::Image>& mapImage) {
  // Anything but an object is replaced by an empty one, so the lookups for types 6 and 10 have an
  // object to read from.
  const rt::Json params = care.is_object() ? care : rt::Json::object();
  std::shared_ptr<MessageData> message;
  switch (mediaType) {
    case 0:
      if (text.empty()) return;
      message = newOutgoing(0);
      message->msgContent = text;
      message->chatMsgTextInfo.strContent = text;
      break;
    case 1: {
      if (path.empty()) return;
      const auto stored = SVChatHelper::confirmImageFilepathWithPath(path);
      if (!stored) return;  // no picture file: nothing to send
      message = newOutgoing(1);
      message->msgContent = "[图片]";
      message->chatMsgMediaInfo.strMediaName = *stored;
      message->chatMsgMediaInfo.iMediaSize = 100;
      break;
    }
    case 2:
      if (path.empty()) return;
      message = newOutgoing(2);
      // mediaDuration is the length cut to 32 bits and feeds the preview text; lMediaDuration is
      // the one the transform passes to the IM model.
      message->mediaDuration = static_cast<int32_t>(duration);
      message->msgContent = SVChatHelper::convertTimeToStr(message->mediaDuration);
      message->chatMsgMediaInfo.strMediaName = path;
      message->chatMsgMediaInfo.lMediaDuration = duration;
      break;
    case 3:
      if (path.empty()) return;
      message = newOutgoing(3);
      message->mediaDuration = static_cast<int32_t>(duration);
      message->msgContent =
          "视频文件\n时间" + SVChatHelper::convertTimeToStr(message->mediaDuration);
      message->chatMsgMediaInfo.strMediaName = SVChatHelper::confirmVideoFilepathWithPath(path);
      message->chatMsgMediaInfo.lMediaDuration = duration;
      break;
    case 6:
      message = newOutgoing(6);
      message->msgContent = "位置分享";
      message->Infodic = params;
      message->chatLocation.strLebel = rt::stringValue(rt::valueForKey(params, "name"));
      message->chatLocation.dLatitude = rt::doubleValue(rt::valueForKey(params, "latitude"));
      message->chatLocation.dLongitude = rt::doubleValue(rt::valueForKey(params, "longitude"));
      // The path is the map picture here and may be empty, since this case has no early return for
      // it. Only the path goes on to the IM model; mapImage stays with the message.
      message->chatLocation.strMapImagePath = path;
      message->chatLocation.iElevation = 0;
      message->chatLocation.iScale = 15;
      message->chatLocation.mapImage = mapImage;
      break;
    case 10:
      message = newOutgoing(10);
      message->creatTime = 0;  // the store stamps it when it stores the row
      message->Infodic = params;
      message->msgContent =
          "推荐了“" + rt::stringValue(rt::valueForKey(params, "userName")) + "”的名片";
      message->chatCard.strUserName = rt::stringValue(rt::valueForKey(params, "userName"));
      message->chatCard.strAvatar = rt::stringValue(rt::valueForKey(params, "userAvatar"));
      message->chatCard.strUserId = rt::stringValue(rt::valueForKey(params, "userId"));
      message->chatCard.groupOrClassType = rt::intValue(rt::valueForKey(params, "groupType"));
      break;
    default:
      // Returns before tellShown(), so an unknown type is neither shown nor stored.
      return;
  }
  tellShown(message);
}

// Goes straight to sendMessageWith() and past tellShown(), so the delegate is not told of an
// event. The send status is left to the helper, which sets it before storing.
void SVChatDataOperation::chatSendEvent(const rt::Json& dict) {
  auto message = std::make_shared<MessageData>();
  message->msgType = m_type;
  message->contentType = 9;
  message->creatTime = dataOperationNow();
  message->userId = dataOperationMe();
  message->chatEven.strEventKey = rt::stringValue(rt::valueForKey(dict, "key"));
  sendMessageWith(message);
}

// Group 77 of type 1 gives toUserId "77", qunType "1" and qunId "77"; public account 77 of type 6
// gives the same pattern with qunId "0"; friend 77 gives qunType "0" and qunId "0". Types 8 and 9
// leave all three at "0".
rt::Json SVChatDataOperation::addressingParameters() const {
  int32_t to = 0;
  int32_t qunType = 0;
  int32_t qunId = 0;
  switch (type) {
    case 0:
      to = targetId();
      break;
    case 1:
    case 2:
    case 4:
      to = qunId = targetId();
      qunType = type;
      break;
    case 6:
    case 7:
      to = targetId();
      qunType = type;
      break;
    default:
      break;
  }
  rt::Json params = {{"toUserId", std::to_string(to)},
                     {"qunType", std::to_string(qunType)},
                     {"qunId", std::to_string(qunId)}};
  // Read from the friend record whatever the type, and added only when the record has the key.
  const rt::Json friendInfo = dataOperationDict(toUserInfo);
  if (const auto& group = rt::valueForKey(friendInfo, "groupId"); !group.is_null()) {
    params["groupId"] = rt::stringValue(group);
  }
  return params;
}

void SVChatDataOperation::sendMessageWith(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  auto self = shared_from_this();
  // The parameters are computed in the capture, on the calling thread, so a later change of type
  // or target cannot redirect a queued message. The strong `self` keeps the operation and its
  // helper alive until the job has run.
  rt::globalQueue()->async(
      [self, message, params = addressingParameters()] { self->sendMsgWith(message, params); });
}

void SVChatDataOperation::sendMsgWith(const std::shared_ptr<MessageData>& message,
                                      const rt::Json& params) {
  if (messageHelper) messageHelper->sendMessageWith(message, params);
}

void SVChatDataOperation::receiveANewMessage(const rt::Notification& notification) {
  auto message = std::dynamic_pointer_cast<MessageData>(notification.object);
  if (!message) return;
  const rt::Json& para = rt::valueForKey(notification.userInfo, "para");
  const int32_t kind = rt::intValue(rt::valueForKey(para, "type"));
  const int32_t groupId = rt::intValue(rt::valueForKey(para, "groupId"));
  // Kinds are compared before ids, because the same number may name a person in one kind and a
  // group in another.
  if (kind != type) return;
  bool belongs = false;
  switch (type) {
    case 0:
      // The conversation the store filed it in: the peer, also for an own
      // message sent from another device. Without it, the sender decides.
      belongs = groupId != 0 ? groupId == targetId() : message->userId == targetId();
      break;
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
      belongs = groupId == targetId();
      break;
    default:
      // Types 8 and 9 have one conversation each, so the matching kind is enough.
      belongs = true;
      break;
  }
  if (!belongs) return;
  // The row is made if needed and marked read before the delegate is called, since the message
  // belongs to the conversation that is open.
  if (auto row = createNewSessionHistoryIfNotExist()) (void)row->hasReadMessage();
  if (auto listener = delegate.lock()) listener->ReceiveaNewMessageNotifier(message);
}
