/*
 * Joins the user's session, the incoming location pushes and the location engine in one object. A
 * push runs through getMessage, which checks its form, and doLoctionMessage, which queues it
 * before login or else stores and announces it. After login doWorkFromSetting empties that queue
 * and schedules getMapSet, which makes the engine and applies the saved switches. Logout clears
 * the cached identity and voids an auto-send start still under way. The mutex is not recursive, so
 * methods that take it must not be called while it is held.
 */
#include "location/SVUserInfoSingenton.h"

#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "im/session/SVKPManager.h"
#include "location/LocationUserIds.h"
#include "location/api/LocationApi.h"
#include "location/engine/SVCommontMapManager.h"
#include "location/store/SVPlacesManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

#include <algorithm>
#include <limits>

std::shared_ptr<SVUserInfoSingenton> SVUserInfoSingenton::shareUserInfo() {
  return SharedInstance<SVUserInfoSingenton>::get([] {
    auto instance = std::make_shared<SVUserInfoSingenton>();
    // Done after construction because init needs weak_from_this, which is empty inside a
    // constructor.
    instance->init();
    return instance;
  });
}

// Creating the singleton is the whole installation: from then on it observes pushes and logouts.
void installLocationServices() { (void)SVUserInfoSingenton::shareUserInfo(); }

void SVUserInfoSingenton::init() {
  std::weak_ptr<SVUserInfoSingenton> weak = weak_from_this();
  auto& center = rt::NotificationCenter::defaultCenter();
  // The weak capture keeps the observer from holding the object alive; the destructor removes both
  // observers by this pointer.
  center.addObserver(this, kLocationPushNotification, nullptr, [weak](const rt::Notification& notification) {
    if (auto self = weak.lock()) self->getMessage(notification);
  });
  center.addObserver(this, kLogoutNotification, nullptr, [weak](const rt::Notification&) {
    if (auto self = weak.lock()) self->userLogout();
  });
}

SVUserInfoSingenton::~SVUserInfoSingenton() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

int SVUserInfoSingenton::userId() {
  std::lock_guard guard(mutex_);
  // 0 means both "not looked up" and "nobody signed in", so the lookup repeats until there is a
  // user.
  if (userId_ == 0) {
    const auto me = CurrentUser::currentUserId();
    if (me) userId_ = static_cast<int>(rt::longLongValue(rt::Json(*me)));
  }
  return userId_;
}

std::string SVUserInfoSingenton::access_token() {
  std::lock_guard guard(mutex_);
  if (access_token_.empty()) access_token_ = SVKPManager::sharedInstance()->accessToken();
  return access_token_;
}

std::string SVUserInfoSingenton::openId() {
  std::lock_guard guard(mutex_);
  if (openId_.empty()) openId_ = SVKPManager::sharedInstance()->openID();
  return openId_;
}

std::string SVUserInfoSingenton::parentsAddress() {
  using F = OAuthQuery::Field;
  // userId(), access_token() and openId() each lock the mutex in turn, so this must be called
  // without it.
  return LocationApi::baseAddress() + "/location/get_bind_parent?userId=" + std::to_string(userId()) + "&" +
         OAuthQuery::text(LocationApi::oauthValues(access_token(), openId()),
                          {F::kAccessToken, F::kOpenID, F::kClientID, F::kClientIP, F::kOAuthVersion, F::kScope},
                          OAuthQuery::Escaping::kRaw, LocationApi::oauthOptions());
}

std::vector<std::int64_t> SVUserInfoSingenton::parentIds() {
  {
    // The lock ends before the blocking fetch, so other threads can still read the cached values
    // and userId() below can lock again.
    std::lock_guard guard(mutex_);
    if (!parentIds_.empty()) return parentIds_;
  }
  if (userId() == 0) return {};
  const auto body = SVKECSGetRequest::getDataBySYNCWithURLString(parentsAddress());
  if (!body || body->empty()) return {};
  auto reply = rt::readJson(*body);
  if (!reply.ok()) {
    rt::Log::warn("SVUserInfoSingenton: the parents reply is unreadable: {}", reply.status().message());
    return {};
  }
  if (!reply->is_object()) return {};
  std::vector<std::int64_t> ids;
  for (const int id : LocationUserIds::distinctIds(rt::valueForKey(*reply, "data"), LocationUserIds::kMaxBoundUsers,
                                                   "bound parents"))
    ids.push_back(id);
  std::lock_guard guard(mutex_);
  // An empty list counts as unknown, so a user without parents is asked for again at the next
  // call.
  parentIds_ = ids;
  return ids;
}

void SVUserInfoSingenton::userLogout() {
  {
    std::lock_guard guard(mutex_);
    openId_.clear();
    userId_ = 0;
    pendingMessages_.clear();
    access_token_.clear();
    parentIds_.clear();
  }
  // Auto-send ends with the user: the next user's settings start it again.
  autoSendLocation_ = false;
  // Voids a parents fetch in flight: one started as generation 1 finds 2 here and does not start
  // auto-send.
  ++autoSendGeneration_;
  if (mapManager_) mapManager_->reset();
}

void SVUserInfoSingenton::getMessage(const rt::Notification& notification) {
  // The push content answers its body as its description, text or bytes alike.
  if (!notification.object) return;
  const std::string className = notification.object->className();
  if (className != "NSString" && className != "NSData") return;
  // The limits on size and depth apply while reading, before any field is looked at.
  auto message = rt::readJson(notification.object->description(), {kMaxPushBytes, kMaxPushDepth});
  if (!message.ok()) {
    rt::Log::warn("SVUserInfoSingenton: a location push refused: {}", message.status().message());
    return;
  }
  if (!message->is_object() || !message->contains("actionType")) return;
  const int actionType = rt::intValue((*message)["actionType"]);
  if (actionType < 1 || actionType > 3) return;
  doLoctionMessage(*message);
}

void SVUserInfoSingenton::setUserLocation(geo::Coordinate location) {
  std::lock_guard<std::mutex> guard(mutex_);
  userLocation_ = location;
}

std::optional<geo::Coordinate> SVUserInfoSingenton::userLocation() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return userLocation_;
}

void SVUserInfoSingenton::setUserAddress(std::string address) {
  std::lock_guard guard(mutex_);
  userAddress_ = std::move(address);
}

std::string SVUserInfoSingenton::userAddress() const {
  std::lock_guard guard(mutex_);
  return userAddress_;
}

void SVUserInfoSingenton::setCity(std::string city) {
  std::lock_guard guard(mutex_);
  city_ = std::move(city);
}

std::string SVUserInfoSingenton::city() const {
  std::lock_guard guard(mutex_);
  return city_;
}

std::optional<std::int64_t> SVUserInfoSingenton::pushUserId(const rt::Json& value) {
  return LocationUserIds::idOf(value);
}

void SVUserInfoSingenton::doLoctionMessage(const rt::Json& message) {
  // Checked before the login test, so a message without a valid id never takes a place in the
  // queue.
  const auto about = pushUserId(rt::valueForKey(message, "userId"));
  if (!about) {
    rt::Log::warn("SVUserInfoSingenton: a location push about {} refused: no user id",
                  rt::toJsonText(rt::valueForKey(message, "userId")).substr(0, 40));
    return;
  }
  if (!CurrentUser::currentUserId()) {
    std::lock_guard lock(mutex_);
    // The queue keeps the oldest 100; the 101st message is the one dropped.
    if (pendingMessages_.size() < kPendingBound) pendingMessages_.push_back(message);
    else rt::Log::warn("SVUserInfoSingenton: more than {} location messages before the login; one dropped", kPendingBound);
    return;
  }
  const int me = userId();
  if (me != 0 && *about == me) return;  // a user's own events are not kept
  SVLocationMessageModel model;
  model.userId = *about;
  // A text of 20 characters is kept, one of 21 becomes "0".
  model.time = rt::stringValue(rt::valueForKey(message, "time"));
  // Seconds since 1970 as text; anything longer than a number is none.
  if (model.time.size() > 20) model.time = "0";
  model.type = rt::intValue(rt::valueForKey(message, "actionType"));
  model.latitude = rt::doubleValue(rt::valueForKey(message, "latitude"));
  model.longitude = rt::doubleValue(rt::valueForKey(message, "longitude"));
  model.phone = rt::stringValue(rt::valueForKey(message, "phone"));
  // Cleared whole rather than cut, as a shortened number would be a different one; 30 bytes still
  // pass.
  if (model.phone.size() > kMaxPhoneBytes) {
    rt::Log::warn("SVUserInfoSingenton: a phone of {} bytes dropped from a location message", model.phone.size());
    model.phone.clear();
  }
  // A failed store is logged only; the message is still kept as the last one and announced.
  if (!SVPlacesManager().insertlocationMessage(model)) {
    rt::Log::warn("SVUserInfoSingenton: location message about {} not stored", *about);
  }
  // Observers find the action under "type", not "actionType", and the time and phone as adjusted
  // above.
  rt::Json kept = {{"userId", model.userId}, {"time", model.time},           {"type", model.type},
                   {"latitude", model.latitude}, {"longitude", model.longitude}, {"phone", model.phone},
                   {"beScaned", false}};
  {
    // Released before posting, because an observer that calls lastLocationMessage on this thread
    // would otherwise deadlock.
    std::lock_guard lock(mutex_);
    lastMessage_ = kept;
  }
  rt::NotificationCenter::defaultCenter().postNotificationName(kLocationMessageNotification, nullptr, kept);
}

std::optional<rt::Json> SVUserInfoSingenton::lastLocationMessage() const {
  std::lock_guard lock(mutex_);
  return lastMessage_;
}

void SVUserInfoSingenton::doWorkFromSetting() {
  std::vector<rt::Json> pending;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and filed after it, since doLoctionMessage locks too. Without a
    // user the messages stay queued.
    if (CurrentUser::currentUserId()) pending.swap(pendingMessages_);
  }
  for (const auto& message : pending) doLoctionMessage(message);
  std::weak_ptr<SVUserInfoSingenton> weak = weak_from_this();
  rt::performAfterDelay(weak, "getMapSet", std::chrono::milliseconds(1000), [weak] {
    if (auto self = weak.lock()) self->getMapSet();
  });
}

std::filesystem::path SVUserInfoSingenton::getSaveMapSettingPath() const {
  const auto me = CurrentUser::currentUserId();
  // The id becomes part of a file name, so only digits are accepted: "42" gives
  // 42_mapSetting.plist, while "4/2" gives an empty path.
  if (!me || me->empty() || me->find_first_not_of("0123456789") != std::string::npos) return {};
  return rt::Home::shared().documents() / (*me + "_mapSetting.plist");
}

void SVUserInfoSingenton::getMapSet() {
  // Set before the file is looked for, so it is true even when no settings exist.
  engineStarted_ = true;
  if (!mapManager_) mapManager_ = SVCommontMapManager::create();
  const auto path = getSaveMapSettingPath();
  std::error_code ec;
  // With the error code, exists reports a failure as false instead of throwing.
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  auto settings = rt::PropertyList::readFile(path);
  if (!settings.ok()) {
    rt::Log::warn("SVUserInfoSingenton: unreadable map settings {}", path.string());
    return;
  }
  if (!settings->is_object() || settings->empty()) return;
  auto flag = [&](const char* key) {
    auto it = settings->find(key);
    return it != settings->end() && it->is_boolean() && it->get<bool>();
  };
  setAllowSendMessage(flag("message"));
  setAllowSendWarning(flag("warning"));
  // A missing "private" reads as false, so a file holding just "message" turns auto-send on.
  setAutoSendLocation(!flag("private"));
}

bool SVUserInfoSingenton::engineStarted() const { return engineStarted_; }
bool SVUserInfoSingenton::allowSendMessage() const { return allowSendMessage_; }
bool SVUserInfoSingenton::allowSendWarning() const { return allowSendWarning_; }
bool SVUserInfoSingenton::autoSendLocation() const { return autoSendLocation_; }

void SVUserInfoSingenton::setAllowSendMessage(bool allow) {
  allowSendMessage_ = allow;
  // Without an engine only the flag changes.
  if (mapManager_) mapManager_->setCanSendMessage(allow);
}

void SVUserInfoSingenton::setAllowSendWarning(bool allow) {
  allowSendWarning_ = allow;
  if (mapManager_) mapManager_->setCanSendWarning(allow);
}

void SVUserInfoSingenton::setAutoSendLocation(bool autoSend) {
  // Repeating the current value neither fetches the parents again nor restarts the engine's
  // sending.
  if (autoSend == autoSendLocation_) return;
  autoSendLocation_ = autoSend;
  if (!mapManager_) mapManager_ = SVCommontMapManager::create();
  if (!autoSend) {
    ++autoSendGeneration_;
    mapManager_->stopAutoSend();
    return;
  }
  // The parents are fetched off the main thread; auto-send starts with them.
  std::weak_ptr<SVUserInfoSingenton> weak = weak_from_this();
  // Each start takes its own number, so after on, off and on again only the last fetch may start
  // auto-send.
  const unsigned generation = ++autoSendGeneration_;
  rt::globalQueue()->async([weak, generation] {
    auto self = weak.lock();
    if (!self) return;
    std::string joined;
    // Ids 12 and 34 give "12,34"; no parents give an empty text, and auto-send starts all the
    // same.
    for (const auto id : self->parentIds()) joined += (joined.empty() ? "" : ",") + std::to_string(id);
    // Back to the main queue, where the generation, the switch and the engine are used; checking
    // there leaves no gap before the start.
    rt::mainQueue()->async([weak, generation, joined] {
      auto self = weak.lock();
      // Turned off, or another user, since: this start is void.
      if (!self || generation != self->autoSendGeneration_ || !self->autoSendLocation_) return;
      self->mapManager_->autoSendCurrentPositionUser(self->userId(), joined, kAutoSendInterval, kAutoSendDistance);
    });
  });
}
