/*
 * Polls two servers for new items and keeps the latest answers in memory. check sends one request
 * through each controller, and both controllers report to this object as their delegate.
 * finishRequestDatas tells the replies apart by request type, updates only that kind's fields,
 * then posts the combined count.
 */
#include "friendzone/poll/SVFDNewMessage.h"

#include "foundation/support/SharedInstance.h"
#include "friendzone/poll/SVFDNewMessageRequestHandle.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/core/SVRequestConnection.h"

namespace {

// The reply's payload: "data" when the envelope carries one, else the reply.
rt::Json newMessagePayload(const RequestResult& result) {
  // Any other result becomes an empty object, so the field reads that follow need no check of
  // their own.
  if (!result.isDictionary()) return rt::Json::object();
  const rt::Json& reply = result.dictionary();
  const rt::Json& data = rt::valueForKey(reply, "data");
  return data.is_object() ? data : reply;
}

// Null and "" count as missing, but a number counts as present, even 0.
bool hasValue(const rt::Json& payload, const char* key) {
  const rt::Json& value = rt::valueForKey(payload, key);
  return !value.is_null() && !(value.is_string() && value.get<std::string>().empty());
}

}  // namespace

std::shared_ptr<SVFDNewMessage> SVFDNewMessage::getInstance() {
  return SharedInstance<SVFDNewMessage>::get([] {
    // init needs weak_from_this, which works only once a shared_ptr owns the object, so it runs
    // after make_shared and not in a constructor.
    auto instance = std::make_shared<SVFDNewMessage>();
    instance->init();
    return instance;
  });
}

void SVFDNewMessage::init() {
  std::weak_ptr<SVRequestControllerDelegate> self = weak_from_this();
  for (auto* controller : {&fzdataController_, &czdataController_}) {
    *controller = SVHTTPRequestCon::create();
    (*controller)->setObjHaClass(SVFDNewMessageRequestHandle::handleClass());
    (*controller)->setDelegate(self);
  }
}

void SVFDNewMessage::check() {
  auto& defaults = rt::UserDefaults::standard();
  const long long maxSeq = rt::longLongValue(defaults.objectForKey(kFriendZoneMaxSeqKey));
  fzdataController_->doGetRequest({{"maxSeq", std::to_string(maxSeq)}}, AnswerClass::dictionary(),
                                  kQueryFriendZone);

  rt::Json params = {{"filter", "class"}, {"fid", "0"}};
  const rt::Json& time = defaults.objectForKey(kClassCircleMaxTimeKey);
  if (!time.is_null()) params["time"] = rt::stringValue(time);
  czdataController_->doPostRequest(params, AnswerClass::dictionary(), kQueryClassCircle);
}

void SVFDNewMessage::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                        const rt::Json& /*userInfo*/, const RequestResult& result) {
  if (!request) return;
  const rt::Json payload = newMessagePayload(result);
  if (request->type() == kQueryFriendZone) {
    fzNewMsg_ = rt::intValue(rt::valueForKey(payload, "existNewMsg"));
    fzlastUserId_ = rt::valueForKey(payload, "userID");
  } else if (request->type() == kQueryClassCircle) {
    // This is a flag and not a count: with fzNewMsg 3 and a class post found, the text posted
    // below is "4".
    czNewMsg_ = hasValue(payload, "createDate") && hasValue(payload, "uid") ? 1 : 0;
    const rt::Json& avatar = rt::valueForKey(payload, "avatar");
    czlastUserAvatar_ = avatar.is_null() ? std::nullopt : std::optional<std::string>(rt::stringValue(avatar));
  } else {
    // A reply of another type leaves before the notification is posted.
    return;
  }
  rt::NotificationCenter::defaultCenter().postNotificationName(kNewItemsNotification, nullptr,
                                                               rt::Json(std::to_string(fzNewMsg_ + czNewMsg_)));
}
