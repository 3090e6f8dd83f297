#pragma once

// EnglishLogin: the module's own sign-in, apart from the application's. The
// account lookup on the speech service ("/api/common/login": school, name,
// password) finds the pupil and teacher accounts of a name; the sign-in of a
// chosen account asks the API host for a token (password grant, client
// 544943), then for the user information, downloads the avatar into the
// module's data folder ("/userPic/<id>.png"), records the user among the
// saved users and fills the module session.
//
// Every value goes into its query escaped exactly once and the URL is sent
// as built, so the services read the name and password as typed (a password
// holding "&" or "%" included).
//
// Main queue; each call reports once there, unless its `alive` flag has gone.
// Failures are values: the alert text to show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace english {

enum class LookupOutcome { One, Several, Refused };

struct LookupResult {
  LookupOutcome outcome = LookupOutcome::Refused;
  std::vector<rt::Json> accounts;  // the entries of role 1 or 2, in reply order
  std::string alert;               // for Refused
};

// The form of a sign-in: the chosen account and what was typed or taken over.
struct LoginForm {
  rt::Json schoolDic;
  std::string userName;
  std::string passWords;
  std::string selectUserId;
  int role = 0;
  rt::Json pointNum = "0";
};

// The schools of a city: a list to choose from, the city's "not here yet"
// (the apply page), or the message of a request that got no reply.
enum class SchoolsOutcome { List, NotOpened, Failed, Nothing };

struct SchoolsResult {
  SchoolsOutcome outcome = SchoolsOutcome::Nothing;
  rt::Json schools = rt::Json::array();
  std::string alert;
};

struct SignInResult {
  bool signedIn = false;
  std::string alert;       // when not signed in
  std::string avatarPath;  // relative to the module's data folder
  std::string avatar;      // the picture's bytes (empty when none came)
  rt::Json record;         // the saved-user record written
};

class EnglishLogin {
 public:
  static constexpr const char* kLookupPath = "/api/common/login";
  static constexpr const char* kTokenPath = "/oauth/token";
  static constexpr const char* kUserInfoPath = "/v2/user/info";
  static constexpr const char* kSchoolsPath = "/api/common/list_school";
  static constexpr const char* kClientId = "544943";
  static constexpr const char* kWrongPassword = "账号或密码错误!!";
  static constexpr const char* kNoRoles = "尚未创建角色，请先创建角色登录!!";
  static constexpr const char* kNotPupilOrTeacher = "登录的不是学生或者教师，请选择学生或者教师账号登录!!";
  static constexpr const char* kNoToken = "登录失败，请重试";
  static constexpr const char* kNoUserInfo = "获取用户信息失败，请重试";

  static std::string lookupURL(const std::string& schoolId, const std::string& name, const std::string& password);
  static std::string tokenURL(const std::string& userId, const std::string& password);
  static std::string userInfoURL(const std::string& accessToken, long long expiresIn, const std::string& refreshToken,
                                 const std::string& openid, const std::string& userId);
  // The message of a request that got no reply.
  static std::string connectionMessage(const rt::Status& error);
  // "ret" as text: a number as its decimal digits, anything else empty.
  static std::string retText(const rt::Json& reply);
  // The school id of a school dictionary as text; empty when it has none.
  static std::string schoolIdOf(const rt::Json& schoolDic);

  // Looks the name up at the school; the accounts of role 1 or 2 decide.
  static void lookup(std::weak_ptr<bool> alive, const std::string& schoolId, const std::string& name,
                     const std::string& password, std::function<void(const LookupResult&)> completion);
  static std::string schoolsURL(const std::string& cityId);
  // The schools of a city ("zonenum"): a list, or NotOpened when the reply's
  // "data" is a text, "ret" is not 0 or the body is not JSON.
  static void schools(std::weak_ptr<bool> alive, const std::string& cityId,
                      std::function<void(const SchoolsResult&)> completion);
  // Signs the chosen account in (token, user information, avatar), saves it
  // and fills the module session.
  static void signIn(std::weak_ptr<bool> alive, const LoginForm& form,
                     std::function<void(const SignInResult&)> completion);
};

}  // namespace english
