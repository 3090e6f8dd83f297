#include "friendzone/notify/SVFDNewMsgNotify.h"

#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZParseController.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

constexpr int kPraise = 3;

std::string field(const rt::Json& notice, const char* key) { return rt::stringValue(rt::valueForKey(notice, key)); }

// The same notice again, or the same user praising the same post again.
bool repeats(const rt::Json& pending, const rt::Json& fresh) {
  const bool samePost = field(pending, "parentID") == field(fresh, "parentID");
  const bool bothPraise = rt::intValue(rt::valueForKey(pending, "type")) == kPraise &&
                          rt::intValue(rt::valueForKey(fresh, "type")) == kPraise;
  if (samePost && bothPraise && field(pending, "userID") == field(fresh, "userID")) return true;
  return samePost && field(pending, "messageID") == field(fresh, "messageID");
}

}  // namespace

std::shared_ptr<SVFDNewMsgNotify> SVFDNewMsgNotify::getInstance() {
  auto instance = SharedInstance<SVFDNewMsgNotify>::get();
  instance->bindCurrentUser();
  return instance;
}

std::string SVFDNewMsgNotify::currentKey() {
  return "SVFDNewMsgNotify_" + CurrentUser::currentUserId().value_or("");
}

SVFDNewMsgNotify::UserNotices& SVFDNewMsgNotify::current(bool* fresh) {
  const std::string key = currentKey();
  auto it = users_.find(key);
  if (it != users_.end()) return it->second;
  UserNotices notices;
  if (CurrentUser::currentUserId()) {
    registerFriendZoneClasses();
    if (auto stored = std::dynamic_pointer_cast<SVFZContentModels>(SVCachedModel::SObject()->modelCacheForKey(key))) {
      notices.pending = stored->toArray();
    }
  }
  notices.unReadCount = static_cast<int>(notices.pending.size());
  for (const auto& notice : notices.pending) {
    const std::string avatar = field(notice, "avatar");
    if (!avatar.empty()) {
      notices.avatarNew = avatar;
      break;
    }
  }
  if (fresh) *fresh = true;
  return users_.emplace(key, std::move(notices)).first->second;
}

void SVFDNewMsgNotify::bindCurrentUser() {
  bool fresh = false;
  int count = 0;
  std::optional<std::string> avatar;
  {
    std::lock_guard lock(mutex_);
    UserNotices& notices = current(&fresh);
    count = notices.unReadCount;
    avatar = notices.avatarNew;
  }
  // Notices still pending from an earlier run are announced once.
  if (fresh && count > 0) postNotification(count, avatar);
}

void SVFDNewMsgNotify::receivedNotify(const std::string& text) {
  auto parsed = rt::parseJson(text);
  if (!parsed || !parsed->is_array() || parsed->empty()) return;
  SVFZContentModels items;
  items.init();
  for (const auto& element : *parsed) {
    if (element.is_object()) items.addValueWithDictionary(element);
  }
  if (items.count() == 0) return;
  auto display = SVFZParseController::parseNewMsgNotify(items);
  rt::Json notices = display->toArray();
  for (auto& notice : notices) notice.erase("__className");
  appendModel(notices);
}

void SVFDNewMsgNotify::appendModel(const rt::Json& notices) {
  int count = 0;
  std::optional<std::string> avatar;
  std::string key;
  rt::Json snapshot;
  {
    std::lock_guard lock(mutex_);
    UserNotices& user = current();
    if (!notices.empty()) {
      const std::string first = field(notices.front(), "avatar");
      if (!first.empty()) user.avatarNew = first;
    }
    rt::Json& pending = user.pending;
    if (!pending.empty() && !notices.empty()) {
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (repeats(*it, notices.front())) {
          pending.erase(it);
          break;
        }
      }
    }
    for (const auto& notice : notices) pending.push_back(notice);
    user.unReadCount = static_cast<int>(pending.size());
    if (!user.avatarNew && !pending.empty()) {
      const std::string oldest = field(pending.front(), "avatar");
      if (!oldest.empty()) user.avatarNew = oldest;
    }
    count = user.unReadCount;
    avatar = user.avatarNew;
    key = currentKey();
    snapshot = pending;
  }
  postNotification(count, avatar);
  save(key, snapshot);
}

void SVFDNewMsgNotify::save(const std::string& key, const rt::Json& pending) {
  if (!CurrentUser::currentUserId()) return;
  registerFriendZoneClasses();
  auto list = std::make_shared<SVFZContentModels>();
  list->init();
  for (const auto& notice : pending) list->addValueWithDictionary(notice);
  SVCachedModel::SObject()->setModelCache(list, key);
}

void SVFDNewMsgNotify::postNotification(int count, const std::optional<std::string>& avatar) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kNewCommentNotification, nullptr, count);
  MsgNotifyBlock block;
  {
    std::lock_guard lock(mutex_);
    block = fzMsgNotify_;
  }
  rt::Json values = rt::Json::array({count});
  if (avatar) values.push_back(*avatar);
  if (block) rt::mainQueue()->async([block, values] { block(values); });
}

rt::Json SVFDNewMsgNotify::loadModel() {
  std::lock_guard lock(mutex_);
  return current().pending;
}

void SVFDNewMsgNotify::removeModel() {
  std::optional<std::string> avatar;
  std::string key;
  {
    std::lock_guard lock(mutex_);
    UserNotices& user = current();
    user.pending = rt::Json::array();
    user.unReadCount = 0;
    avatar = user.avatarNew;
    key = currentKey();
  }
  if (CurrentUser::currentUserId()) SVCachedModel::SObject()->setModelCache(nullptr, key);
  postNotification(0, avatar);
}

int SVFDNewMsgNotify::unReadCount() {
  std::lock_guard lock(mutex_);
  return current().unReadCount;
}

void SVFDNewMsgNotify::setUnReadCount(int count) {
  std::lock_guard lock(mutex_);
  current().unReadCount = count;
}

std::optional<std::string> SVFDNewMsgNotify::avatarNew() {
  std::lock_guard lock(mutex_);
  return current().avatarNew;
}

void SVFDNewMsgNotify::setFzMsgNotify(MsgNotifyBlock block) {
  std::lock_guard lock(mutex_);
  fzMsgNotify_ = std::move(block);
}
