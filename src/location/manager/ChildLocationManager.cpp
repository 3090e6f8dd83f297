/*
 * Turns replies of the location service, the message store and a settings file into small answers
 * for the caller. Requests whose reply content matters hand the body to a matching read function,
 * and these parse through the one bounded reader at the top. The stored side works without
 * callbacks: message calls go straight to the places store, with one unread mark kept in the user
 * defaults, while the map settings pass from a property list to flags in the user singleton.
 * Loading the settings does not apply them, so loadMapSettings has to be followed by
 * applyMapSettings for them to take effect.
 */
#include "location/manager/ChildLocationManager.h"

#include <memory>
#include <optional>
#include <utility>

#include "location/LocationUserIds.h"
#include "location/SVUserInfoSingenton.h"
#include "location/api/LocationApi.h"
#include "location/api/SVCPOutPut.h"
#include "location/api/SVMapRequestController.h"
#include "location/store/SVPlacesManager.h"
#include "platform/runtime/log/Log.h"
#include "request/get/SVKECSGetRequest.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

int locationUser() { return SVUserInfoSingenton::shareUserInfo()->userId(); }

// The reply's JSON, read within the bounds of what comes from outside; a body
// that is no JSON, or past the bounds, is logged and answers nothing.
std::optional<rt::Json> replyJson(const std::string& body, const char* request) {
  auto reply = rt::readJson(body);
  if (reply.ok()) return std::move(reply).value();
  rt::Log::warn("location: the {} reply is unreadable: {}", request, reply.status().message());
  return std::nullopt;
}

// The "data" list of a reply, or nothing.
std::optional<rt::Json> dataList(const std::string& body, const char* request) {
  auto reply = replyJson(body, request);
  // JSON without the list, such as {"data":null} or a bare array, is turned away here without a
  // log line; only an unreadable body is logged, in replyJson.
  if (!reply || !reply->is_object()) return std::nullopt;
  const auto data = reply->find("data");
  if (data == reply->end() || !data->is_array()) return std::nullopt;
  // The reply is a local that ends here, so the list is moved out of it instead of copied.
  return std::move(*data);
}

}  // namespace

ChildLocationManager::BoundChildren ChildLocationManager::readBoundChildren(const std::string& body) {
  BoundChildren children;
  const auto reply = replyJson(body, "bound children");
  if (!reply) {
    // An empty body counts as no children, not as a broken reply: both fields then keep their
    // defaults.
    children.unreadable = !body.empty();
  } else {
    // Each child becomes a position request of the home, all sent at once.
    children.ids =
        LocationUserIds::distinctIds(rt::valueForKey(*reply, "data"), LocationUserIds::kMaxBoundUsers, "bound children");
  }
  return children;
}

std::optional<rt::Json> ChildLocationManager::readChildPosition(int childId, const std::string& body) {
  auto reply = replyJson(body, "last position");
  if (!reply) return std::nullopt;
  // The entry is built even when the JSON has no usable "data": for child 7 a body of [] gives
  // {"chilId":7}, so the caller still learns which child answered.
  rt::Json entry = rt::Json::object();
  entry["chilId"] = childId;
  if (reply->is_object() && reply->contains("data")) entry["data"] = std::move((*reply)["data"]);
  return entry;
}

bool ChildLocationManager::readBindingAccepted(const std::string& body) {
  const auto reply = replyJson(body, "binding");
  // The test for "ret" comes first so that a reply without it is never taken as accepted, whatever
  // number a missing value would convert to. {"ret":0} is accepted; {"ret":5} and {} are not.
  return reply && reply->is_object() && reply->contains("ret") && rt::intValue(rt::valueForKey(*reply, "ret")) == 0;
}

std::optional<rt::Json> ChildLocationManager::readFamilyMembers(const std::string& body) {
  const auto reply = replyJson(body, "family");
  if (!reply) return std::nullopt;
  // A missing "data" gives an optional holding null, which is not the empty optional returned
  // above. getMyFamilys checks only for the empty one, so it passes the null on to `done`.
  return rt::valueForKey(*reply, "data");
}

std::optional<rt::Json> ChildLocationManager::readFootprints(const std::string& body) {
  return dataList(body, "footprint");
}

std::optional<rt::Json> ChildLocationManager::readDrawnSafeRanges(const std::string& body) {
  return dataList(body, "safe range");
}

void ChildLocationManager::getBindChild(std::function<void(const BoundChildren& children)> done) {
  SVCPOutPut::create()->getBindChirenByUserId(
      locationUser(),
      [done = std::move(done)](const std::string& body) {
        // `done` runs for an unreadable reply too, so the caller must check `unreadable` before
        // taking an empty list to mean that no child is bound.
        const BoundChildren children = readBoundChildren(body);
        if (done) done(children);
      },
      [](const rt::Status&) {});
}

void ChildLocationManager::getBindChildPosition(int childId, std::function<void(const rt::Json& entry)> done) {
  SVMapRequestController::create()->getChirenlastPostionByUserId(
      locationUser(), childId,
      [childId, done = std::move(done)](const std::string& body) {
        // The entry's id is the captured childId, not one read from the reply, so answers to
        // several requests under way at once can arrive in any order and still be told apart.
        const auto entry = readChildPosition(childId, body);
        if (entry && done) done(*entry);
      },
      [](const rt::Status&) {});
}

void ChildLocationManager::bind(const std::vector<std::string>& userIds, std::function<void()> done) {
  // Success and failure both have to run `done`, so the two callbacks share one copy. Each tests
  // it first, because calling an empty std::function throws.
  auto shared = std::make_shared<std::function<void()>>(std::move(done));
  SVCPOutPut::create()->user(
      locationUser(), userIds, [shared](const std::string&) { if (*shared) (*shared)(); },
      [shared](const rt::Status&) { if (*shared) (*shared)(); });
}

void ChildLocationManager::unbind(int childId) {
  SVCPOutPut::create()->unbindUsers(locationUser(), {std::to_string(childId)}, [](const std::string&) {},
                                    [](const rt::Status&) {});
}

void ChildLocationManager::changeBindings(bool release, const std::vector<std::string>& userIds,
                                          std::function<void(bool accepted)> done) {
  // One handler serves binding and releasing. Only one of the branches below runs, so it is moved
  // from once.
  auto answered = [done = std::move(done)](const std::string& body) {
    const bool accepted = readBindingAccepted(body);
    if (done) done(accepted);
  };
  auto output = SVCPOutPut::create();
  if (release)
    output->unbindUsers(locationUser(), userIds, std::move(answered), [](const rt::Status&) {});
  else
    output->user(locationUser(), userIds, std::move(answered), [](const rt::Status&) {});
}

void ChildLocationManager::getMyFamilys(std::function<void(const rt::Json& members)> done) {
  auto user = SVUserInfoSingenton::shareUserInfo();
  using F = OAuthQuery::Field;
  // This request is built here and sent as a plain GET, not through SVCPOutPut. The user is named
  // by access token and open id instead of locationUser().
  const std::string url =
      LocationApi::baseAddress() + "/familys/get_my_familys?" +
      OAuthQuery::text(LocationApi::oauthValues(user->access_token(), user->openId()),
                       {F::kOpenID, F::kScope, F::kOAuthVersion, F::kTermType, F::kClientIP, F::kAccessToken,
                        F::kClientID},
                       OAuthQuery::Escaping::kRaw, LocationApi::oauthOptions());
  SVKECSGetRequest::create()->requestByASYNCWithURLString(
      url,
      [done = std::move(done)](const std::string& body) {
        const auto members = readFamilyMembers(body);
        if (members && done) done(*members);
      },
      [](const rt::Status&) {});
}

void ChildLocationManager::getFootprints(int childId, std::int64_t startTime, std::int64_t endTime,
                                         std::function<void(const rt::Json& stays)> done) {
  // 200 is the page size and 1 the page. No further page is asked for, so a window with more stays
  // than that is reported only in part.
  SVCPOutPut::create()->getChirenPositons(
      locationUser(), childId, std::to_string(startTime), std::to_string(endTime), 200, 1,
      [done = std::move(done)](const std::string& body) {
        const auto stays = readFootprints(body);
        if (stays && done) done(*stays);
      },
      [](const rt::Status&) {});
}

void ChildLocationManager::getDrawnSafeRanges(std::function<void(const rt::Json& ranges)> done) {
  SVCPOutPut::create()->getSafeRegion(
      locationUser(), 0,
      [done = std::move(done)](const std::string& body) {
        const auto ranges = readDrawnSafeRanges(body);
        if (ranges && done) done(*ranges);
      },
      [](const rt::Status&) {});
}

void ChildLocationManager::saveSafeRange(int childId, double latitude, double longitude, int distance,
                                         std::function<void()> done) {
  SVCPOutPut::create()->setSafeRegion(
      locationUser(), childId, latitude, longitude, distance,
      [done = std::move(done)](const std::string&) {
        if (done) done();
      },
      [](const rt::Status&) {});
}

bool ChildLocationManager::markMessageRead(std::int32_t messageId) {
  return SVPlacesManager::shareManager()->updateMessage(messageId, true);
}

bool ChildLocationManager::deleteMessage(std::int32_t messageId) {
  return SVPlacesManager::shareManager()->clearMessage(messageId);
}

bool ChildLocationManager::readNewMessageMark() {
  const bool unread = SVPlacesManager::shareManager()->hasUnreadMessage();
  // The mark is rewritten here and in readMessages, not in markMessageRead or deleteMessage, so
  // one of these two reads has to follow such a change to bring it up to date.
  rt::UserDefaults::standard().setBool(kHaveNewLocationMessage, unread);
  return unread;
}

ChildLocationManager::StoredMessages ChildLocationManager::readMessages() {
  StoredMessages stored;
  if (auto all = SVPlacesManager::shareManager()->getMessageAll()) stored.messages = std::move(*all);
  // One message not yet scanned is enough, and later ones cannot clear the result: read, unread,
  // read gives true.
  for (const auto& message : stored.messages) stored.unread = stored.unread || !message.beScaned;
  rt::UserDefaults::standard().setBool(kHaveNewLocationMessage, stored.unread);
  return stored;
}

namespace {

bool settingOf(const rt::Json& values, const char* key) {
  const auto& value = rt::valueForKey(values, key);
  // A real boolean is taken as it is; anything else, null for a missing key included, goes through
  // boolValue.
  return value.is_boolean() ? value.get<bool>() : rt::boolValue(value);
}

void writeMapSettings(const rt::Json& values) {
  const auto path = SVUserInfoSingenton::shareUserInfo()->getSaveMapSettingPath();
  // Without a path there is nowhere to keep the settings, and the write is skipped without a
  // warning.
  if (path.empty()) return;
  // A failed write is only logged and not reported to the caller, so saveMapSettings goes on to
  // apply values that the file may not hold.
  if (!rt::PropertyList::writeFile(path, values).ok()) rt::Log::warn("the map settings were not written");
}

}  // namespace

rt::Json ChildLocationManager::loadMapSettings() {
  const auto path = SVUserInfoSingenton::shareUserInfo()->getSaveMapSettingPath();
  if (path.empty()) return rt::Json::object();
  // Only a missing file is replaced by the defaults. One that exists but cannot be read as an
  // object is left untouched and answers {} below.
  if (!rt::Files::exists(path)) {
    const rt::Json defaults = {{"message", false}, {"warning", false}, {"private", false}};
    writeMapSettings(defaults);
    return defaults;
  }
  auto read = rt::PropertyList::readFile(path);
  if (!read.ok() || !read->is_object()) return rt::Json::object();
  return *read;
}

void ChildLocationManager::applyMapSettings(const rt::Json& values) {
  auto singleton = SVUserInfoSingenton::shareUserInfo();
  singleton->setAllowSendMessage(settingOf(values, "message"));
  singleton->setAllowSendWarning(settingOf(values, "warning"));
  // The sense is reversed here: the defaults of loadMapSettings, all false, turn messages and
  // warnings off but auto-send on.
  singleton->setAutoSendLocation(!settingOf(values, "private"));
}

void ChildLocationManager::saveMapSettings(const rt::Json& values) {
  writeMapSettings(values);
  applyMapSettings(values);
}
