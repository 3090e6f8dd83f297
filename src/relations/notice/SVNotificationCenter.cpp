#include "relations/notice/SVNotificationCenter.h"

#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/notice/SVNotificationModel.h"

namespace {

constexpr int kFamilyNotice = 901;
constexpr int kFriendNotice = 501;
constexpr int kGroupNotices[] = {104, 103};

int unreadOf(int msgType) {
  auto models = SVNotificationDB::shareNotificationDB()->queryUnreadNotificationByMsgType(msgType);
  return models ? static_cast<int>(models->count()) : 0;
}

}  // namespace

std::shared_ptr<SVNotificationCenter> SVNotificationCenter::sharedInstance() {
  return SharedInstance<SVNotificationCenter>::get([] {
    auto instance = std::make_shared<SVNotificationCenter>();
    instance->init();
    return instance;
  });
}

void installRelationNoticeCenter() {
  (void)SVNotificationCenter::sharedInstance();
  SVSqliteMgr::sharedInstance()->setRelationEventMaker([] { return SVNotificationCenter::sharedInstance(); });
}

void SVNotificationCenter::init() {
  std::weak_ptr<SVNotificationCenter> weak = weak_from_this();
  rt::NotificationCenter::defaultCenter().addObserver(this, kUserPushNotification, nullptr,
                                                      [weak](const rt::Notification& notification) {
                                                        if (auto self = weak.lock()) self->didReceiveNotification(notification);
                                                      });
}

SVNotificationCenter::~SVNotificationCenter() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVNotificationCenter::didReceiveNotification(const rt::Notification& notification) {
  // The push content answers its text as its description.
  if (!notification.object || notification.object->className() != "NSString") return;
  const std::string text = notification.object->description();
  if (text.empty()) return;
  auto dict = rt::parseJson(text);
  if (!dict || !dict->is_object()) return;
  (void)receiveNotifications({SVNotificationModel::createWithDictionary(*dict)});
}

std::vector<std::shared_ptr<SVNotificationModel>> SVNotificationCenter::receiveNotifications(
    const std::vector<std::shared_ptr<SVNotificationModel>>& notices) {
  std::vector<std::shared_ptr<SVNotificationModel>> fresh;
  auto store = SVNotificationDB::shareNotificationDB();
  for (const auto& notice : notices) {
    if (!notice) continue;
    const std::string msgId = rt::stringValue(notice->msgId.value_or(nullptr));
    if (msgId.empty() || store->queryNotificationByMsgId(msgId)) continue;
    if (!store->insertNotificationWithNotification(notice)) continue;
    fresh.push_back(notice);
    rt::NotificationCenter::defaultCenter().postNotificationName(kChainNotification, notice);
  }
  return fresh;
}

void SVNotificationCenter::createUser(const std::string& /*userId*/) {
  int group = 0;
  for (int type : kGroupNotices) group += unreadOf(type);
  const int family = unreadOf(kFamilyNotice);
  const int friends = unreadOf(kFriendNotice);
  {
    std::lock_guard lock(mutex_);
    friendUnread_ = friends;
    familyUnread_ = family;
    groupUnread_ = group;
  }
  rt::NotificationCenter::defaultCenter().postNotificationName(kRelationMsgChangeNotification);
}

int SVNotificationCenter::friendUnread() const {
  std::lock_guard lock(mutex_);
  return friendUnread_;
}

int SVNotificationCenter::familyUnread() const {
  std::lock_guard lock(mutex_);
  return familyUnread_;
}

int SVNotificationCenter::groupUnread() const {
  std::lock_guard lock(mutex_);
  return groupUnread_;
}
