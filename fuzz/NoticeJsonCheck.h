#pragma once

// The property the notice fuzzer checks, shared with the test that replays its
// corpus: the JSON text of a server push is read by the client side that
// takes it, as the push arrives. The first byte picks the push; the rest is
// its text:
//   0  a relation notice (1002): a notification model made from the object,
//      with its description and people as models; the model's dictionary
//      makes a model with the same dictionary;
//   1  a friend-zone notice (1003): the pending notices of the signed-in user
//      hold every object of the array, and the unread count is their number;
//   2  a location notice (1006): what the location side keeps is the fields
//      it reads, of their types.
// Nothing may crash or throw. Answers false on a broken property.

#include <cstddef>
#include <string>
#include <string_view>

#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "im/module/push/PushContent.h"
#include "location/SVUserInfoSingenton.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/notice/SVNotificationModel.h"

namespace notice_fuzz {

inline bool readRelationNotice(const std::string& text) {
  auto dict = rt::parseJson(text);
  if (!dict || !dict->is_object()) return true;
  auto notice = SVNotificationModel::createWithDictionary(*dict);
  if (!notice) return false;
  (void)notice->msgDescModel();
  (void)notice->reoptModels();
  (void)notice->optModels();
  const rt::Json written = notice->toDictionary();
  auto again = SVNotificationModel::createWithDictionary(written);
  return again && again->toDictionary() == written;
}

inline bool readFriendZoneNotice(const std::string& text) {
  auto notify = SVFDNewMsgNotify::getInstance();
  const std::size_t before = notify->loadModel().size();
  notify->receivedNotify(text);
  const rt::Json pending = notify->loadModel();
  return pending.is_array() && pending.size() >= before && notify->unReadCount() == static_cast<int>(pending.size());
}

inline bool readLocationNotice(const std::string& text) {
  auto location = SVUserInfoSingenton::shareUserInfo();
  location->getMessage(rt::Notification{SVUserInfoSingenton::kLocationPushNotification, PushContent::text(text), {}});
  const auto kept = location->lastLocationMessage();
  if (!kept) return true;
  return kept->is_object() && (*kept)["userId"].is_number_integer() && (*kept)["time"].is_string() &&
         (*kept)["type"].is_number_integer() && (*kept)["latitude"].is_number() &&
         (*kept)["longitude"].is_number() && (*kept)["phone"].is_string();
}

inline bool readNotice(std::string_view input) {
  if (input.empty()) return true;
  const unsigned pick = static_cast<unsigned char>(input[0]) % 3;
  const std::string text(input.substr(1));
  bool held = false;
  try {
    held = pick == 0 ? readRelationNotice(text) : pick == 1 ? readFriendZoneNotice(text) : readLocationNotice(text);
  } catch (...) {
    held = false;
  }
  rt::Singletons::resetAll();  // no pending notices or kept message carried to the next input
  return held;
}

}  // namespace notice_fuzz
