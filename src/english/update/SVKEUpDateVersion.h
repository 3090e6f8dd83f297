#pragma once

// SVKEUpDateVersion: the module's check for a newer version in the
// application store. It reads the store's lookup reply, compares the
// published version with the running one component by component ("2.1" is
// newer than "2.0.1"), and decides, at most at the pace of two days kept in
// the user defaults ("updatVersionLastTime", "updatVersionLastTime_k",
// "yyyyMMdd" texts, counted as calendar days), whether to invite the user:
// release notes that contain "数据" force the invitation at every check.
//
// UpDate sends the store lookup ("/lookup?id=<store id>" on the module's
// API host, where the stand-in answers it; a time-out is tried again up to
// three times) and shows the invitation: "前往更新" opens the store page,
// "稍后更新" (left out when forced) does nothing.
//
// Made with create() (shared, for its request and alert callbacks). Main
// thread (it reads and writes the user defaults); failures are silent: a
// failed lookup or an unreadable reply invites nobody and stores nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http/HttpRequest.h"
#include "platform/ui/modal/AlertView.h"

class SVKEUpDateVersion : public std::enable_shared_from_this<SVKEUpDateVersion>,
                          public net::HttpRequestDelegate,
                          public ui::AlertViewDelegate {
 public:
  static constexpr const char* kLookupPath = "/lookup";
  static constexpr const char* kAppStoreId = "1012345678";
  static constexpr int kTimeOutRetries = 3;
  static constexpr const char* kUserAgent =
      "Mozilla/5.0(iphone:CPU iphone OS 6_1_3 like Mac OS X)AppleWebKit/536.26(KHTML,like GEcko)Version/6.0 "
      "Mobile/10B329 Safari/8536.25";

  static std::shared_ptr<SVKEUpDateVersion> create() { return std::make_shared<SVKEUpDateVersion>(); }

  // Starts a check (upVersion).
  void UpDate();
  // Sends the lookup, replacing one still out.
  void upVersion();
  // Forgets the lookup still out: its reply is never read.
  void stopRequest();
  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  bool requestInFlight() const { return updateRequest_ != nullptr; }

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
  void showInvitation(const Invitation& invitation);

  std::string appStoreURL_;
  std::shared_ptr<net::HttpRequest> updateRequest_;
  int timeOuts_ = 0;
};
