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

class EnglishManager {
 public:
  static constexpr const char* kCountsFailed = "网络不给力，请求未完成数目失败";
  static constexpr const char* kTimeFailed = "网络不给力，请求练习时间失败";
  static constexpr const char* kMLoginPath = "/api/common/m_login";
  static constexpr const char* kConnectionError = "连接出错了";

  explicit EnglishManager(UserSession& session);
  ~EnglishManager();
  EnglishManager(const EnglishManager&) = delete;
  EnglishManager& operator=(const EnglishManager&) = delete;

  static std::shared_ptr<EnglishManager> current();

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

  // Sends the check for the module session's user and reports its outcome.
  void checkEntry(std::function<void(const EntryResult&)> completion);

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace english
