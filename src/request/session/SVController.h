#pragma once

// SVController: the base of the session store. It owns the key scheme of the
// session's user-defaults entries ("SV#" + name), the network test asked
// before every HTTP request is sent, and the three message-reminder switches
// of the "me" pages with the first-start marker that guards their defaults.
//
// The shared instance (SObject) is separate from SVUserController's, but both
// use the same keys. Thread-safe: the keys live in rt::UserDefaults (every
// write synchronised before the operation returns) and the reachability test
// is guarded by a mutex. Failures are values (NO, nothing).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/helpers/SVShare.h"
#include "foundation/model/account/SVModelUser.h"
#include "platform/runtime/core/Json.h"

namespace net {
class Reachability;
}

class SVController : public ShareOf<SVController> {
 public:
  static constexpr const char* kShockKey = "SV#SHOCK";
  static constexpr const char* kSoundKey = "SV#SOUND";
  static constexpr const char* kGroupMessageKey = "SV#GROUPMESSAGE";
  static constexpr const char* kFirstStartKey = "SV#programFisit";
  static constexpr const char* kFirstStartValue = "programFisit";

  std::string className() const override { return "SVController"; }

  // "SV#" followed by the name.
  static std::string joinKeyWithName(std::string_view name);
  // Stores every entry's value under joinKeyWithName of its key, then
  // synchronises; YES.
  bool doUserDatasToPlist(const rt::Json& dict);
  // The Documents folder of the home, created when missing.
  std::string userRootPath() const;

  // YES when the API host answers: its reachability is reachable and needs
  // no connection to be set up first. Asked before every request is sent.
  bool connectedToNetWork();
  // 0 when connectedToNetWork says NO; otherwise the status of the public
  // web host: 0 not reachable, 1 through Wi-Fi, 2 through the mobile network.
  // No caller: kept because screens may ask how the network is reached.
  int getLinkNetTypeConnnection();

  // The reminder switches; NO while never set.
  bool doShockRemind() const;
  void doShockRemind(bool on);
  bool doSoundRemind() const;
  void doSoundRemind(bool on);
  bool doGroupmessageRemind() const;
  void doGroupmessageRemind(bool on);

  // The first-start marker: "programFisit" once written, nothing before.
  std::optional<std::string> SVFirstStart() const;
  void addSVFirstStart();
  // What the start-up handler does at each start: when the marker is absent,
  // turns the three reminder switches on and writes the marker, so that later
  // starts keep the user's choice. YES when this was the first start.
  bool applyFirstStartDefaults();

  // Assigned by nothing; reads as nil.
  // No caller: kept because the user model is a property of the controller.
  const std::shared_ptr<SVModelUser>& userModel() const { return userModel_; }
  void setUserModel(std::shared_ptr<SVModelUser> model) { userModel_ = std::move(model); }

 protected:
  static void setBool(const char* key, bool on);

 private:
  std::shared_ptr<SVModelUser> userModel_;
  std::mutex reachabilityMutex_;  // guards the two fields below
  std::shared_ptr<net::Reachability> apiReachability_;
  std::string apiReachabilityKey_;
};
