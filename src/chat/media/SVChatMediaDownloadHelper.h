#pragma once

// SVChatMediaDownloadHelper: the process-wide registry of chat media downloads
// in progress, by the decimal text of the message's autoID. A download that
// begins registers its message (registerDownload); the registry follows four
// download notifications, each naming the message by "autoId" in its user
// info, and acts only when an entry is there under that text with that autoID:
//
//   "callbackDownProgress_Notification"  (object: the progress, an
//       SVBoxedValue) posts "SVChatMediaDownloadProcess" with the message as
//       object and {"process": progress, "autoId": the received "autoId"};
//   "callbackDownloadError_Notification" ("errorCode") deletes the partial
//       file at the message's mediaPath for codes -1, 2 and 3, then drops the
//       entry whatever the code;
//   "callbackError_Notification"         ("errorCode") only for -1 and 3:
//       deletes the file and drops the entry;
//   "SVMessageDownloadSuccessed"         drops the entry.
//
// mediaPath is relative to Documents; a path that would leave the folder
// (SafePathName) is never deleted. The chat message centre's download results
// reach the registry as the error and success notifications: a registration
// puts the registry's relay on the centre of the moment, so a centre made
// anew (a reset of the singletons) is followed too.
//
// Made on first use by shareSVChatVideoDownload() and kept for the process (a
// reset of the singletons makes a new one). Thread-safe: notifications come
// from any thread; the registry's lock is never held while posting.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "chat/store/MessageData.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "platform/runtime/events/NotificationCenter.h"

class SVChatMessageCenter;

class SVChatMediaDownloadHelper : public rt::Object {
 public:
  static constexpr const char* kProgressNotification = "callbackDownProgress_Notification";
  static constexpr const char* kDownloadErrorNotification = "callbackDownloadError_Notification";
  static constexpr const char* kErrorNotification = "callbackError_Notification";
  static constexpr const char* kSuccessNotification = "SVMessageDownloadSuccessed";
  static constexpr const char* kProcessNotification = "SVChatMediaDownloadProcess";

  using Entries = std::map<std::string, std::shared_ptr<MessageData>>;

  static std::shared_ptr<SVChatMediaDownloadHelper> shareSVChatVideoDownload();
  ~SVChatMediaDownloadHelper() override;
  std::string className() const override { return "SVChatMediaDownloadHelper"; }

  // A copy of the entries: message by the decimal text of its autoID.
  Entries downLoadDictionary() const;
  // The message under the autoID's text when its autoID is that one.
  std::shared_ptr<MessageData> entryFor(int32_t autoID) const;
  // Enters the message under its autoID's text (replacing one there).
  void registerDownload(const std::shared_ptr<MessageData>& message);

 private:
  void init();
  // Forwards the current chat message centre's download results as the
  // success and error notifications, by the model's unique id; once per centre.
  void relayDownloadResults();
  void progress(const rt::Notification& notification);
  // Drops the matching entry, first deleting its file when `deleteFile`
  // accepts the error code; nothing when no entry matches.
  void finish(const rt::Notification& notification, bool (*deleteFile)(int errorCode), bool dropAlways);
  // The entry matching the notification's "autoId", or null.
  std::shared_ptr<MessageData> matching(const rt::Json& userInfo) const;

  mutable std::mutex mutex_;  // guards entries_ and relayCenter_
  Entries entries_;
  std::shared_ptr<SVChatMessageCenterDelegate> relay_;  // the centre holds it weakly
  std::weak_ptr<SVChatMessageCenter> relayCenter_;
};
