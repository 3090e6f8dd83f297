/*
 * Keeps the messages whose media is being downloaded, keyed by autoID, and turns download
 * notifications into updates for them. Registering a message also hooks a relay to the current
 * message centre, which reposts its results as notifications. The observers set up in init() look
 * up the message by the "autoId" they carry: progress goes out again with the message attached,
 * while an end result may delete the file and drop the entry. One mutex guards the entries and the
 * remembered centre, and it is not held while notifications are posted.
 */
#include "chat/media/SVChatMediaDownloadHelper.h"

#include "foundation/files/SafePathName.h"
#include "foundation/model/SVModels.h"
#include "foundation/support/SharedInstance.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

bool deletesOnDownloadError(int code) { return code == -1 || code == 2 || code == 3; }
// Code 2 is missing here: it deletes the file after a download error but not after this kind of
// error.
bool deletesOnError(int code) { return code == -1 || code == 3; }

// The message centre's download results as the registry's notifications. A
// failed transfer leaves at most a partial file, so every failure goes out as
// -1, the code whose file is deleted.
class DownloadResultRelay : public SVChatMessageCenterDelegate {
 public:
  void fileDownSuccessed(const Model& model) override {
    if (model) post(SVChatMediaDownloadHelper::kSuccessNotification, {{"autoId", idOf(*model)}});
  }
  void fileDownError(const Model& model, int32_t) override {
    if (model) {
      post(SVChatMediaDownloadHelper::kDownloadErrorNotification, {{"autoId", idOf(*model)}, {"errorCode", -1}});
    }
  }

 private:
  // The model's uniqueID travels as "autoId", so it must equal the autoID under which the message
  // was registered.
  static std::string idOf(const SVChatMessaegModel& model) { return std::to_string(model.uniqueID); }
  static void post(const char* name, rt::Json userInfo) {
    rt::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(userInfo));
  }
};

}  // namespace

std::shared_ptr<SVChatMediaDownloadHelper> SVChatMediaDownloadHelper::shareSVChatVideoDownload() {
  return SharedInstance<SVChatMediaDownloadHelper>::get([] {
    auto made = std::make_shared<SVChatMediaDownloadHelper>();
    // Has to follow make_shared, because init() calls shared_from_this(), which needs an owning
    // pointer.
    made->init();
    return made;
  });
}

void SVChatMediaDownloadHelper::relayDownloadResults() {
  auto center = SVChatMessageCenter::sharedInstance();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The centre is noted under the lock before the relay is added, so two threads registering at
    // once add it only once. A different centre gets the relay anew.
    if (relayCenter_.lock() == center) return;
    relayCenter_ = center;
  }
  center->addDelegate(relay_, rt::globalQueue());
}

SVChatMediaDownloadHelper::~SVChatMediaDownloadHelper() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVChatMediaDownloadHelper::init() {
  relay_ = std::make_shared<DownloadResultRelay>();
  // The observers hold a weak pointer; a strong one would keep this object alive through its own
  // registrations, and the destructor that removes them would not run.
  std::weak_ptr<SVChatMediaDownloadHelper> weak =
      std::static_pointer_cast<SVChatMediaDownloadHelper>(shared_from_this());
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, kProgressNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto self = weak.lock()) self->progress(n);
  });
  center.addObserver(this, kDownloadErrorNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto self = weak.lock()) self->finish(n, &deletesOnDownloadError, true);
  });
  center.addObserver(this, kErrorNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto self = weak.lock()) self->finish(n, &deletesOnError, false);
  });
  center.addObserver(this, kSuccessNotification, nullptr, [weak](const rt::Notification& n) {
    // With no delete rule, a success keeps the file and only drops the entry.
    if (auto self = weak.lock()) self->finish(n, nullptr, true);
  });
}

SVChatMediaDownloadHelper::Entries SVChatMediaDownloadHelper::downLoadDictionary() const {
  // The caller gets a copy of the map, which misses later changes, but the messages in it are
  // shared.
  std::lock_guard<std::mutex> guard(mutex_);
  return entries_;
}

std::shared_ptr<MessageData> SVChatMediaDownloadHelper::entryFor(int32_t autoID) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = entries_.find(std::to_string(autoID));
  // The message's own id is compared too, since it may have changed after the entry was filed
  // under the old key.
  if (found == entries_.end() || !found->second || found->second->autoID != autoID) return nullptr;
  return found->second;
}

void SVChatMediaDownloadHelper::registerDownload(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  // Must come before the guard below: it locks the same mutex, which is not recursive.
  relayDownloadResults();
  std::lock_guard<std::mutex> guard(mutex_);
  entries_[std::to_string(message->autoID)] = message;
}

std::shared_ptr<MessageData> SVChatMediaDownloadHelper::matching(const rt::Json& userInfo) const {
  const rt::Json autoId = rt::valueForKey(userInfo, "autoId");
  if (autoId.is_null()) return nullptr;
  const std::string key = rt::stringValue(autoId);
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end() || !found->second || found->second->autoID != rt::intValue(autoId)) return nullptr;
  return found->second;
}

void SVChatMediaDownloadHelper::progress(const rt::Notification& notification) {
  auto message = matching(notification.userInfo);
  if (!message) return;
  // Stays null when the notification carries no boxed value; the progress is still passed on.
  rt::Json value = nullptr;
  if (auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(notification.object)) value = boxed->value;
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kProcessNotification, message,
      {{"process", value}, {"autoId", rt::valueForKey(notification.userInfo, "autoId")}});
}

void SVChatMediaDownloadHelper::finish(const rt::Notification& notification, bool (*deleteFile)(int errorCode),
                                       bool dropAlways) {
  auto message = matching(notification.userInfo);
  if (!message) return;
  const bool deletes = deleteFile && deleteFile(rt::intValue(rt::valueForKey(notification.userInfo, "errorCode")));
  // An error that doesn't delete the file leaves the entry registered unless dropAlways is set.
  // Code 2 from the general error notification therefore changes nothing here, while from the
  // download error it deletes and drops.
  if (!deletes && !dropAlways) return;
  if (deletes) {
    if (auto relative = SafePathName::relativePath(message->mediaPath)) {
      const auto file = rt::Home::shared().documents() / *relative;
      if (rt::Files::exists(file)) {
        const rt::Status removed = rt::Files::removeItem(file);
        if (!removed.ok()) rt::Log::warn("chat download: partial file not removed: {}", removed.toString());
      }
    }
  }
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = entries_.find(std::to_string(message->autoID));
  // The lock was released during the file work, so the same id may have been registered again with
  // another message; comparing the pointers keeps that newer entry.
  if (found != entries_.end() && found->second == message) entries_.erase(found);
}
