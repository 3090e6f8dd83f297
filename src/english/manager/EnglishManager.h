#pragma once

// english::EnglishManager: the English module's work for its screens, a
// UserSession component (made on first use, ended with the session). It
// asks the module's speech service whether the module session's user may
// enter (the "m_login" check), keeps the returned user record in the user
// defaults under the decimal user id, and says where the user goes: the
// student side (roles 0, 1, 5), the teacher side (2, 3, 6, 7), the guide
// pages when the school has not opened the module (201, 202), or nowhere.
//
// Main queue: each call reports once there, also after the screen went (a
// completion holds its screen weakly). The password goes in the query
// escaped exactly once. A request still out keeps its own state alive; the
// manager's end drops the reports not yet delivered.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class UserSession;

namespace english {

struct LookupResult;
struct LoginForm;
struct SignInResult;
struct SchoolsResult;

enum class EntryRoute { Student, Teacher, GuideNotOpened, GuideApplying, Stay, Failed };

struct EntryResult {
  EntryRoute route = EntryRoute::Failed;
  int role = -1;
  rt::Json record;    // the stored user record, null when none
  std::string error;  // the text to show when the check failed
};

// What the student menu shows: the open homework counts and the practice
// time; a value stays unset when its request failed or was refused.
struct MenuCounts {
  std::optional<int> reading;
  std::optional<int> listening;
  std::optional<long long> workTimeMs;
  bool countsFailed = false;  // a count request got no reply
  bool timeFailed = false;    // the practice-time request got no reply
};

// The feedback form as the user filled it; `type` is the chosen kind
// ("产品建议", "程序错误" or "问题咨询").
struct FeedbackForm {
  std::string type;
  std::string content;
  std::string contact;
  std::string captcha;
};

// What the study desk's tile opens: nothing (the module session cannot be
// filled), the entry check, or a container straight away (a role is stored).
enum class DeskEntry { None, Entry, Student, Teacher };

class EnglishManager {
 public:
  static constexpr const char* kCaptchaPath = "/captcha/index";
  static constexpr const char* kFeedbackPath = "/About/ReportFeedback";
  static constexpr const char* kCountsFailed = "网络不给力，请求未完成数目失败";
  static constexpr const char* kTimeFailed = "网络不给力，请求练习时间失败";
  static constexpr const char* kMLoginPath = "/api/common/m_login";
  static constexpr const char* kConnectionError = "连接出错了";

  explicit EnglishManager(UserSession& session);
  ~EnglishManager();
  EnglishManager(const EnglishManager&) = delete;
  EnglishManager& operator=(const EnglishManager&) = delete;

  static std::shared_ptr<EnglishManager> current();

  // Fills the module session from the signed-in user (school, id, password,
  // name, the application's tokens) and says what the study desk opens: a
  // container when a record of a pupil's or teacher's role is stored, else
  // the entry check; nothing without a school, a user or a password.
  static DeskEntry prepareFromStudyDesk();
  // Where a module role leads; Stay for any other value.
  static EntryRoute routeForRole(int role);
  // The record stored for the user id, or null.
  static rt::Json storedRecord(int userId);
  // The check's URL for the module session's school, user and password.
  static std::string entryCheckURL();

  // "%d天%d时%d分%d秒", or without days when there are none.
  static std::string practiceTimeText(long long milliseconds);

  // Fetches the two open-homework counts and the practice time of the module
  // session's user, in that order, and reports once all three have ended.
  void fetchMenuCounts(std::function<void(const MenuCounts&)> completion);

  // The first problem of the form as the alert text, or nothing.
  static std::optional<std::string> checkFeedback(const FeedbackForm& form);
  // Whether the feedback can go out now (the API host answers).
  static bool feedbackReachable();
  // Fetches a captcha picture and keeps its cookie for the next feedback;
  // reports the picture's bytes, or nothing, and whether a reply came (a
  // reply without a cookie is one; a connection failure is none).
  void fetchFeedbackCaptcha(std::function<void(const std::optional<std::string>& picture, bool replied)> completion);
  // Sends the form with the module user, its kind and the captcha cookie;
  // reports the text to show ("反馈成功", "验证码错误", ...; empty: nothing)
  // and whether it was accepted.
  void sendFeedback(const FeedbackForm& form, std::function<void(bool accepted, const std::string& text)> completion);

  // Sends the check for the module session's user and reports its outcome.
  void checkEntry(std::function<void(const EntryResult&)> completion);

  // The side menu's avatar of the module session's user: the picture's bytes
  // (kept in the user's image folder after the first fetch), or nothing.
  void fetchMenuAvatar(std::function<void(const std::optional<std::string>& picture)> completion);

  // The module's own login (EnglishLogin): the accounts of a name at a
  // school, and the sign-in of the chosen one.
  void lookUpModuleAccount(const std::string& schoolId, const std::string& name, const std::string& password,
                           std::function<void(const LookupResult&)> completion);
  void signInModuleAccount(const LoginForm& form, std::function<void(const SignInResult&)> completion);
  // The schools of a city, for the login's school choice.
  void fetchSchools(const std::string& cityId, std::function<void(const SchoolsResult&)> completion);

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<std::string> captchaCookie_ = std::make_shared<std::string>();
};

}  // namespace english
