/*
 * Keeps the account, token, request-parameter and login-name records in the user defaults, and
 * splits the password off into CredentialStore on the way in and joins it again on the way out.
 * Profile data takes another road: the reminder switches are read from, and changed in, the whole
 * row that SVUserDB holds. Which user counts depends on the call: keptUserId and returnSelectUser
 * go by the stored record, the folder methods by the UserSession. So a session must have begun, at
 * launch through resumeKeptSession, before the folder methods answer a path.
 */
#include "request/session/SVUserController.h"

#include <filesystem>
#include <system_error>

#include "foundation/files/PrivateFiles.h"
#include "foundation/files/SafePathName.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVUserDB.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/session/CredentialStore.h"

namespace {

void synchronize() { rt::UserDefaults::standard().synchronize(); }

// Stores the object's dictionary under the key (removing the key for no
// object) and synchronises.
void storeRecord(const char* key, const std::shared_ptr<ModelObject>& record) {
  auto& defaults = rt::UserDefaults::standard();
  if (record) {
    defaults.setObject(key, record->toDictionary());
  } else {
    defaults.removeObjectForKey(key);
  }
  synchronize();
}

// An unset field and a JSON null both come back as nothing, so callers need only one test for a
// missing value.
std::optional<std::string> fieldText(const SVField& field) {
  if (!field || field->is_null()) return std::nullopt;
  return rt::stringValue(*field);
}

}  // namespace

std::shared_ptr<SVUserController> SVUserController::SObject() {
  return SharedInstance<SVUserController>::get([] {
    auto instance = std::make_shared<SVUserController>();
    instance->init();
    return instance;
  });
}

void SVUserController::free() { SharedInstance<SVUserController>::free(); }

void SVUserController::resumeKeptSession() const {
  // Going through keptUserId means an id that fails the path check begins no session. A record
  // without a name still resumes, with "" as the user name.
  if (auto userId = keptUserId()) UserSession::begin(*userId, fieldText(storedUser()->userName).value_or(""));
}

void SVUserController::init() {}

void SVUserController::addUserInfo(const std::shared_ptr<SVModelUser>& user) {
  if (!user) {
    storeRecord(kUserInfoKey, user);
    CredentialStore::removePassword();
    return;
  }
  rt::Json record = user->toDictionary();
  const auto password = fieldText(user->password);
  // The password must not reach the defaults, so it is taken out of the dictionary here; the copy
  // saved below was read from the user, not from this record.
  if (record.is_object()) record.erase("password");
  // The password goes to the owner-only credential file before the record
  // names the user, so a record never points at another user's password.
  if (password) {
    CredentialStore::savePassword(fieldText(user->userId).value_or(""), *password);
  } else {
    // Without this a password saved for an earlier user would stay behind when the new one has
    // none.
    CredentialStore::removePassword();
  }
  rt::UserDefaults::standard().setObject(kUserInfoKey, record);
  synchronize();
}

std::shared_ptr<SVModelUser> SVUserController::returnSelectUser() const {
  auto& defaults = rt::UserDefaults::standard();
  rt::Json record = defaults.dictionaryForKey(kUserInfoKey);
  const std::string userId = rt::stringValue(rt::valueForKey(record, "userId"));
  if (record.is_object() && record.contains("password")) {
    // A record of an older version still holds the password: move it out.
    if (CredentialStore::savePassword(userId, rt::stringValue(record["password"]))) {
      record.erase("password");
      defaults.setObject(kUserInfoKey, record);
      synchronize();
    }
  }
  auto user = SVModelUser::createWithDictionary(record);
  // Looked up by the record's user id; when nothing is found the field stays as
  // createWithDictionary left it.
  if (auto password = CredentialStore::passwordForUser(userId)) user->password = *password;
  return user;
}

std::optional<std::string> SVUserController::keptUserId() const {
  // The stored record only, without the credential file that
  // returnSelectUser() also reads.
  auto id = fieldText(storedUser()->userId);
  // The id ends up in a path: resumeKeptSession passes it to the session, and createUserDir builds
  // "<id>.db" from the session's id.
  if (id && !SafePathName::isSafeSegment(*id)) return std::nullopt;  // never names a folder
  return id;
}

std::shared_ptr<SVModelUser> SVUserController::storedUser() {
  return SVModelUser::createWithDictionary(rt::UserDefaults::standard().dictionaryForKey(kUserInfoKey));
}

void SVUserController::addLoginInfo(const std::shared_ptr<SVModelInfo>& info) { storeRecord(kLoginInfoKey, info); }

std::shared_ptr<SVModelInfo> SVUserController::getLoginInfo() const {
  return SVModelInfo::createWithDictionary(rt::UserDefaults::standard().dictionaryForKey(kLoginInfoKey));
}

void SVUserController::addRequestParams(const rt::Json& params) {
  rt::UserDefaults::standard().setObject(kRequestParamsKey, params);
  synchronize();
}

rt::Json SVUserController::requestParams() const {
  return rt::UserDefaults::standard().dictionaryForKey(kRequestParamsKey);
}

void SVUserController::saveUserName(const std::string& userName) {
  rt::UserDefaults::standard().setString(kUserNameForLoginKey, userName);
  synchronize();
}

std::optional<std::string> SVUserController::loadUserName() const {
  return rt::UserDefaults::standard().stringForKey(kUserNameForLoginKey);
}

void SVUserController::setUserDeviceToken(const std::string& token) {
  doUserDatasToPlist(rt::Json{{"deviceToken", token}});
}

std::string SVUserController::userDeviceToken() const {
  return rt::UserDefaults::standard().stringForKey(kDeviceTokenKey).value_or("");
}

bool SVUserController::removeUserDatas() {
  auto& defaults = rt::UserDefaults::standard();
  defaults.removeObjectForKey(kUserInfoKey);
  defaults.removeObjectForKey(kLoginInfoKey);
  synchronize();
  CredentialStore::removePassword();
  return true;
}

bool SVUserController::insertUserInfo(const std::shared_ptr<SVModelUserInfo>& userInfo) {
  return SVUserDB::sharedInstance()->insertUserInfo(userInfo);
}

std::shared_ptr<SVModelUserInfo> SVUserController::returnUserInfo() const {
  return SVUserDB::sharedInstance()->getUserInfo();
}

// Works on the caller's object: after the call fetched carries the device's values too. If the
// server sends soundAlarm true and the stored row has false, the row is written with false beside
// the rest of the new profile.
bool SVUserController::storeFetchedUserInfo(const std::shared_ptr<SVModelUserInfo>& fetched) {
  if (!fetched) return false;
  if (auto stored = returnUserInfo()) {
    fetched->next_time = stored->next_time;
    fetched->shakeAlarm = stored->shakeAlarm;
    fetched->soundAlarm = stored->soundAlarm;
    fetched->groupMsg = stored->groupMsg;
  } else {
    fetched->next_time = 0;
    fetched->shakeAlarm = true;
    fetched->soundAlarm = true;
    fetched->groupMsg = true;
  }
  return insertUserInfo(fetched);
}

// Without a row this answers false, although storeFetchedUserInfo turns the switches on for a
// first row; the same holds for the two getters below.
bool SVUserController::shackON() const {
  auto row = returnUserInfo();
  return row && row->shakeAlarm;
}

bool SVUserController::videoON() const {
  auto row = returnUserInfo();
  return row && row->soundAlarm;
}

bool SVUserController::acceptGroupMsg() const {
  auto row = returnUserInfo();
  return row && row->groupMsg;
}

void SVUserController::setShackON(bool on) { changeUserInfo(&SVModelUserInfo::shakeAlarm, on); }
void SVUserController::setVideoON(bool on) { changeUserInfo(&SVModelUserInfo::soundAlarm, on); }
void SVUserController::setAcceptGroupMsg(bool on) { changeUserInfo(&SVModelUserInfo::groupMsg, on); }

// The member pointer lets the three setters share one read, change and write of the whole row.
// With no row the change is dropped, not kept for later.
void SVUserController::changeUserInfo(bool SVModelUserInfo::*field, bool on) {
  auto row = returnUserInfo();
  if (!row) return;
  (*row).*field = on;
  insertUserInfo(row);
}

std::optional<std::string> SVUserController::createUserFiles() const { return createUserDir(""); }

std::optional<std::string> SVUserController::createUserDir(std::string_view name) const {
  const auto userId = UserSession::currentUserId();
  if (!userId) return std::nullopt;
  // For user "42" and name "images" the result is 42.db/images under userRootPath();
  // createUserFiles passes "" and gets 42.db itself.
  std::filesystem::path path = std::filesystem::path(userRootPath()) / (*userId + ".db");
  // The name must be relative, since /= with an absolute path replaces everything before it.
  // Appending an empty one would leave a trailing separator.
  if (!name.empty()) path /= std::string(name);
  // Owner-only, the user's folder too; the path is answered whether or not
  // the folder could be made.
  static_cast<void>(PrivateFiles::makeFolder(path));
  return path.string();
}

std::optional<std::string> SVUserController::userImagesDic() const { return createUserDir("images"); }
std::optional<std::string> SVUserController::userAudiosDic() const { return createUserDir("audios"); }
std::optional<std::string> SVUserController::userUploadCacheDic() const { return createUserDir("upload_cache"); }
std::optional<std::string> SVUserController::userCacheDic() const { return createUserDir("cache"); }
std::optional<std::string> SVUserController::userThumbnsDic() const { return createUserDir("thumbns"); }
