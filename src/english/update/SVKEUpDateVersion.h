#pragma once

// SVKEUpDateVersion: the module's check for a newer version in the
// application store. It reads the store's lookup reply, compares the
// published version with the running one component by component ("2.1" is
// newer than "2.0.1"), and decides, at most at the pace of two days kept in
// the user defaults ("updatVersionLastTime", "updatVersionLastTime_k",
// "yyyyMMdd" texts, counted as calendar days), whether to invite the user:
// release notes that contain "数据" force the invitation at every check.
//
// Main thread (it reads and writes the user defaults); failures are silent:
// an unreadable reply invites nobody and stores nothing.

#include <optional>
#include <string>
#include <string_view>

class SVKEUpDateVersion {
 public:
  static constexpr const char* kLastTimeKey = "updatVersionLastTime";
  static constexpr const char* kLastTimeKeyK = "updatVersionLastTime_k";
  static constexpr const char* kTitle = "温馨提示“莱帕英语”有新版本";
  static constexpr const char* kUpdateButton = "前往更新";
  static constexpr const char* kLaterButton = "稍后更新";

  struct Invitation {
    bool forced = false;
    std::string releaseNotes;
    std::string appStoreURL;
  };

  // -1, 0 or 1 as `a` is older than, the same as or newer than `b`; missing
  // components count as 0 and each component is its leading digits.
  static int compareVersions(std::string_view a, std::string_view b);
  // Whether the step from `local` to `remote` is large: a higher major or
  // minor number, or a later component 3 or more above.
  static bool isLargeStep(std::string_view remote, std::string_view local);
  // Calendar days from the earlier "yyyyMMdd" to the later; nothing when
  // either is not such a date.
  static std::optional<long> daysBetween(std::string_view from, std::string_view to);
  static bool forcedUpdates(std::string_view releaseNotes);

  // Reads the lookup reply against the running version and today
  // ("yyyyMMdd"), stores the days the rule asks and answers the invitation to
  // show, if any.
  std::optional<Invitation> jsonDatefenxi(std::string_view reply, std::string_view localVersion,
                                          const std::string& today);

  const std::string& appStoreURL() const { return appStoreURL_; }

 private:
  std::string appStoreURL_;
};
