#pragma once

// SVUserController: the session store proper, the device-wide record of who
// is signed in. In the user defaults it keeps the signed-in user's account
// record (the user id; the password as typed goes to the owner-only
// CredentialStore file, never to the defaults, and is read back into the
// record), the token record, the request
// parameters sent while the IM session has no access token, the account name
// last typed, and the push device token; it creates the per-user folder tree
// Documents/<user id>.db/...; and it reaches the signed-in user's profile row
// in the user store. Logging out removes the account and token records only.
//
// The defaults file is readable by its owner alone (rt::UserDefaults writes
// it 0600) and rt::Log masks passwords and tokens; a password found in the
// defaults record (written by an older version) is moved to the credential
// file when the record is next read. Nothing here logs a value.
//
// The kept account record outlives the run; who is signed in during the run
// is the UserSession's to say. The login road begins the session after it
// writes the record, and at launch resumeKeptSession begins it again for the
// user the record names; the logout road removes the records and ends it.
//
// The shared instance (SObject) is its own, apart from SVController's.
// Thread-safe (see SVController); failures are values (nil, NO).

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/model/account/SVModelInfo.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "request/session/SVController.h"

class SVUserController : public SVController {
 public:
  static constexpr const char* kUserInfoKey = "SV#SVUSERINFO";
  static constexpr const char* kLoginInfoKey = "SV#SVLOGININFO";
  static constexpr const char* kRequestParamsKey = "SV#REQUESTURL";
  static constexpr const char* kDeviceTokenKey = "SV#deviceToken";
  static constexpr const char* kUserNameForLoginKey = "UserNameForLogin";

  static std::shared_ptr<SVUserController> SObject();
  static void free();
  // Begins the session of the user the kept account record names (the
  // sign-in of the last run); nothing when no record names a user.
  void resumeKeptSession() const;

  std::string className() const override { return "SVUserController"; }
  void init();

  // The account record: stored whole (toDictionary) under "SV#SVUSERINFO".
  void addUserInfo(const std::shared_ptr<SVModelUser>& user);
  // A new record read from the defaults; every field unset when none is stored.
  std::shared_ptr<SVModelUser> returnSelectUser() const;
  // The user id the kept record names (the sign-in to resume at launch);
  // nothing when none or one that is no safe path segment. Who is signed in
  // now is the session's to say (UserSession::currentUserId).
  std::optional<std::string> keptUserId() const;

  // The token record under "SV#SVLOGININFO"; an empty record when absent.
  // No caller: kept because the token record is written by the sign-in screens.
  void addLoginInfo(const std::shared_ptr<SVModelInfo>& info);
  std::shared_ptr<SVModelInfo> getLoginInfo() const;

  // The request parameters under "SV#REQUESTURL"; null when absent.
  void addRequestParams(const rt::Json& params);
  rt::Json requestParams() const;

  // The account name as typed at the last successful login.
  void saveUserName(const std::string& userName);
  std::optional<std::string> loadUserName() const;

  // No caller: kept because the push token is stored for the screens that report it.
  void setUserDeviceToken(const std::string& token);
  // "" when no token was ever stored.
  std::string userDeviceToken() const;

  // Removes the account and token records; YES.
  bool removeUserDatas();
  // Always YES.
  // No caller: kept because screens may ask whether someone is signed in.
  bool isLogined() const { return true; }

  // The signed-in user's profile row in the user store.
  bool insertUserInfo(const std::shared_ptr<SVModelUserInfo>& userInfo);
  std::shared_ptr<SVModelUserInfo> returnUserInfo() const;
  // Stores a profile the server sent as the profile row, keeping the
  // device's own fields of the stored row (next_time and the three reminder
  // switches); with no stored row next_time is 0 and the switches are on.
  bool storeFetchedUserInfo(const std::shared_ptr<SVModelUserInfo>& fetched);
  // Switches of the profile row; each setter reads the row, changes the
  // field and writes the row back (nothing without a row).
  // No caller: kept because the profile switches are read and set by the settings screens.
  bool shackON() const;
  void setShackON(bool on);
  bool videoON() const;
  void setVideoON(bool on);
  bool acceptGroupMsg() const;
  void setAcceptGroupMsg(bool on);

  // Per-user folders under Documents/<user id>.db of the session's user,
  // created with their parents when missing; nothing when nobody is signed in.
  std::optional<std::string> createUserFiles() const;
  std::optional<std::string> createUserDir(std::string_view name) const;
  std::optional<std::string> userImagesDic() const;
  std::optional<std::string> userAudiosDic() const;
  // No caller: kept because it is one of the per-user folders the screens may use.
  std::optional<std::string> userUploadCacheDic() const;
  std::optional<std::string> userCacheDic() const;
  std::optional<std::string> userThumbnsDic() const;

  // The IM link state, written by the IM root operation.
  // No caller: kept because the IM link state is offered to the screens that show it.
  int tcpStatus() const { return tcpStatus_.load(); }
  void setTcpStatus(int status) { tcpStatus_.store(status); }

 private:
  // The signed-in user's stored record, without the password.
  static std::shared_ptr<SVModelUser> storedUser();
  void changeUserInfo(bool SVModelUserInfo::*field, bool on);

  std::atomic<int> tcpStatus_{0};
};
