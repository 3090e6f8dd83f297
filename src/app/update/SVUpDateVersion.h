#pragma once

// SVUpDateVersion: the once-per-process check for a newer published version.
// It fetches the update document (XML: the root element's children
// "version", "releaseNotes", "minVersion", "trackViewUrl" and the optional
// "minOsVersion") from the static file host, keeps a copy per published
// version in Documents/kelpa/versionRelease.plist, and prompts:
//   forced   (installed version below "minVersion"): "前往更新" only, every run;
//   optional ("前往更新", "稍后更新"): at the first prompt, then when two
//            calendar days have passed since the last prompt, or for a gap of
//            three versions or more when two calendar days have passed since
//            the last such prompt.
// "前往更新" opens the store page of the document. The days of the last
// prompts are kept as "yyyyMMdd" under "updatVersionLastTime" and
// "updatVersionLastTime_k"; their gap is counted in calendar days of the
// device zone. Versions read as integers with the dots removed ("2.1.0003" is
// 210003); only 200000 and above are valid.
//
// Made by create() at the first activation and kept by the application
// delegate; the request's callbacks, the parsing and the prompts run on the
// main queue. A failed request (after three time-outs), an invalid document
// or a too old system end the check silently.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/modal/AlertView.h"

namespace net {
class HttpRequest;
}

class SVUpDateVersion : public rt::Object, public net::HttpRequestDelegate, public ui::AlertViewDelegate {
 public:
  static constexpr const char* kDocumentPath = "/kelpa/ios/selvar_ios_kelpa_version.xml";
  static constexpr const char* kLastTimeKey = "updatVersionLastTime";
  static constexpr const char* kLastTimeLargeGapKey = "updatVersionLastTime_k";
  static constexpr const char* kReleaseFileName = "versionRelease.plist";
  static constexpr const char* kPromptTitle = "温馨提示“莱帕”有新版本";
  static constexpr const char* kUpdateButton = "前往更新";
  static constexpr const char* kLaterButton = "稍后更新";
  static constexpr std::int64_t kMinimumVersion = 200000;
  static constexpr int kTimeOutRetries = 3;
  static constexpr const char* kUserAgent =
      "Mozilla/5.0(iphone:CPU iphone OS 6_1_3 like Mac OS X)AppleWebKit/536.26(KHTML,like GEcko)Version/6.0 "
      "Mobile/10B329 Safari/8536.25";

  static std::shared_ptr<SVUpDateVersion> create();
  std::string className() const override { return "SVUpDateVersion"; }

  void UpDate();
  void upVersion();
  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;
  void parseVersionInfo(const std::string& text);
  bool isForcedUpdates(const rt::Json& info) const;
  void saveVersionReleaseInfo(const std::string& version, const rt::Json& info);
  std::optional<rt::Json> getVersionSavedVersionRelaseInfo(const std::string& version) const;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::string& appStoreURL() const { return appStoreURL_; }
  const std::shared_ptr<net::HttpRequest>& kelpaUpRequest() const { return kelpaUpRequest_; }
  // The installed version ("CFBundleShortVersionString" unless set).
  const std::string& localVersionForString() const { return localVersion_; }
  void setLocalVersion(std::string version) { localVersion_ = std::move(version); }
  std::int64_t localVersionForInteger() const { return versionForInteger(localVersion_); }

  // The document's address: the static file host (the web host unless set;
  // a setting lasts until the singletons are reset) and the path.
  static std::string getUpgradeUrl();
  static void setUpgradeBaseURL(std::optional<std::string> baseURL);
  static std::filesystem::path appDocumentDir();
  static std::optional<std::filesystem::path> pathByAppandingToAppDocumentDir(const std::optional<std::string>& name);
  static bool createDirIfNotExist(const std::filesystem::path& path);
  static bool isValidVersionString(const std::optional<std::string>& version) { return version.has_value(); }
  // The digits without dots as an integer; -1 for none (or no number).
  static std::int64_t versionForInteger(const std::optional<std::string>& version);
  static bool isValidVersionInfo(const std::string& text);
  // The root element's child elements as keys with their texts; nothing
  // (and a warning in the log) when the text is no XML document or passes
  // BoundedXml's bounds.
  static std::optional<rt::Json> dictionaryWithXML(const std::string& text);
  // Whole calendar days from the "yyyyMMdd" day `lastDay` to `today` in the
  // device zone; nothing when `lastDay` is no such day.
  static std::optional<int> calendarDaysSince(std::int64_t lastDay, double today);

 private:
  void showPrompt(bool forced, const std::string& message);
  static std::int64_t storedDay(const char* key);
  static std::optional<std::string> field(const rt::Json& info, const char* name);

  std::shared_ptr<net::HttpRequest> kelpaUpRequest_;
  std::string appStoreURL_;
  std::string localVersion_;
  int timeOuts_ = 0;
};
