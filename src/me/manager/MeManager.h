#pragma once

// me::MeManager: what the me tab's screens ask of the signed-in user's own
// data, one intent per call: the profile row (changes sent to the server and
// fetched back into `t_user`), the message reminder switches, clearing every
// chat message, and logging out.
//
// One per signed-in user, kept by the user's session:
//   if (auto me = me::MeManager::current()) me->changeProfile({{"userName", name}}, done);
// (current() shares the session's ownership: hold it for a call only.)
//
// Requests go out on the main queue through data controllers the manager
// keeps until their last reply, so a reply that comes after its screen
// closed still lands in the store. Store work runs in call order on the
// manager's serial queue "me.manager". A call reports once, on the queue it
// was made from, through its completion; the end of the manager (the
// session's end) cancels the requests still out, waits for the queued store
// work and drops the reports not yet delivered.
//
// Requests are made on the main queue; the reminder switches and profile()
// read and write the user store at once (it serialises its own access).
// Failures are values: ok false, with the text to show (empty when nothing
// is to be shown).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"
#include "request/core/HeldCalls.h"

class SVModelUserInfo;
class UserSession;

namespace ui {
class Image;
}

namespace rt {
class Queue;
}

namespace me {

struct MeResult {
  bool ok = false;
  std::string error;                         // to show; empty when ok or when nothing is shown
  std::shared_ptr<SVModelUserInfo> profile;  // the profile row as stored by the call
};

// What the application shell gives the me area: raising an app event on the
// application's event bus (the logout).
struct MeShellHooks {
  std::function<void(const std::string& event)> raiseAppEvent;
};

class MeManager {
 public:
  using Completion = std::function<void(const MeResult&)>;

  static constexpr const char* kQueueName = "me.manager";
  static constexpr const char* kLogoutEvent = "USER_LOGOUT";
  static constexpr const char* kConversationsChanged = "SVLastChatMessageChangeNotification";
  static constexpr const char* kChangeFailed = "更改用户信息失败，请重新修改";
  static constexpr const char* kAvatarFailed = "修改头像失败，请检查网络重新上传";
  static constexpr double kAvatarSide = 50;
  static constexpr double kAvatarReduceFrom = 300;
  static constexpr const char* kClearFailed = "聊天记录清除失败，请稍后再试";
  static constexpr const char* kNoChatStore = "聊天记录不可用";
  static constexpr std::int32_t kRequestSetInfo = 10;
  static constexpr std::int32_t kRequestBaseInfo = 101;

  explicit MeManager(UserSession& session);
  ~MeManager();
  MeManager(const MeManager&) = delete;
  MeManager& operator=(const MeManager&) = delete;

  // The signed-in user's manager, made on first use; null when nobody is
  // signed in.
  static std::shared_ptr<MeManager> current();

  // Installed by the application shell at start-up; empty hooks remove it.
  static void installShellHooks(MeShellHooks hooks);

  // The stored profile row; null when there is none.
  std::shared_ptr<SVModelUserInfo> profile() const;

  // Sends the changed fields (one key per change: "userName", "sex",
  // "birthday", "introduce", "address") as set-info, then fetches the base
  // information again and stores it as the profile row, the reminder
  // switches and next_time kept. A refused set-info reports kChangeFailed; a
  // failed fetch reports not ok with nothing to show; no network reports
  // nothing to show either.
  void changeProfile(rt::Json fields, Completion done);
  // Fetches the base information and stores it as above.
  void refreshProfile(Completion done);

  // A new avatar from a picked picture: a picture 300 points wide or more
  // becomes 50 x 50; it is kept as "<id>Avatar.jpg" in the user's image
  // folder and uploaded, set as the account's avatar and the profile read
  // back into the row (the device's own fields kept). Reports ok, or
  // kAvatarFailed. A new change ends the report of one still running.
  void changeAvatar(std::shared_ptr<ui::Image> picture, Completion done);
  // The picture as uploaded (the size rule above).
  static std::shared_ptr<ui::Image> avatarPicture(const std::shared_ptr<ui::Image>& picture);

  // The reminder switches of the profile row: off without a row, and a
  // change without a row stores nothing.
  bool vibrationOn() const;
  void setVibrationOn(bool on);
  bool soundOn() const;
  void setSoundOn(bool on);

  // Drops every conversation's messages, the conversations and the media
  // records in one transaction of the chat store, then tells the recent
  // list. A failure changes nothing and reports kClearFailed.
  void clearAllChatHistory(Completion done);

  // Raises "USER_LOGOUT" on the application's event bus; false when no
  // shell is installed to hear it.
  static bool logout();

  // Blocks until the store work queued so far has run (tests, the end).
  void waitForQueuedWork();

 private:
  class Call;

  std::shared_ptr<Call> newCall();
  Completion onCaller(Completion done) const;
  void fetchProfile(const std::shared_ptr<Call>& call, Completion report);

  const std::string userId_;
  Completion avatarReport_;  // main queue only
  std::shared_ptr<rt::Queue> queue_;
  // The calls in flight; reports on their way are dropped at the end.
  HeldCalls calls_;
};

}  // namespace me
