/*
 * Fetches the published version document, validates it and decides whether the user sees an update
 * prompt. Control runs from upVersion through the request callbacks to parseVersionInfo, which
 * caches the document, compares versions and days and calls showPrompt; a button press comes back
 * through alertViewClickedButtonAtIndex. appStoreURL_ carries the store address from parsing to
 * that press, so it is set before the prompt appears. kelpaUpRequest_ marks the request whose
 * answer still counts and is emptied before that answer is handled. The prompt days are kept in
 * the user defaults, so the waiting periods hold across runs.
 */
#include "app/update/SVUpDateVersion.h"

#include <cmath>
#include <cstdlib>

#include "foundation/helpers/BoundedXml.h"
#include "foundation/helpers/NSStringExtension.h"
#include "platform/device/Application.h"
#include "platform/net/http/HttpError.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/time/Calendar.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/web/WebAddressPolicy.h"
#include "request/core/RequestHosts.h"

namespace {

constexpr const char* kDayPattern = "yyyyMMdd";

// The static file host set in place of the web host; forgotten at a reset.
std::optional<std::string>& upgradeBaseURLOverride() {
  // The hook captures this slot's address, so the slot must stay in one place for as long as the
  // hook can fire.
  struct UpgradeBaseSlot {
    std::optional<std::string> base;
    rt::ResetHook hook{[this] { base.reset(); }};
  };
  auto& slot = rt::untilExit<UpgradeBaseSlot>();
  slot.hook.arm();
  return slot.base;
}

std::string trimmedBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has to leave here: substr with npos as its start would throw.
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The text's leading decimal number, 0 when it has none.
std::int64_t leadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

std::shared_ptr<SVUpDateVersion> SVUpDateVersion::create() {
  auto checker = std::make_shared<SVUpDateVersion>();
  checker->localVersion_ = rt::Bundle::main().version();
  return checker;
}

std::string SVUpDateVersion::getUpgradeUrl() {
  // The override replaces scheme, host and port together. It should end without a slash, because
  // kDocumentPath begins with one.
  if (auto base = upgradeBaseURLOverride()) return *base + kDocumentPath;
  const auto hosts = RequestHosts::current();
  return "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + kDocumentPath;
}

void SVUpDateVersion::setUpgradeBaseURL(std::optional<std::string> baseURL) {
  upgradeBaseURLOverride() = std::move(baseURL);
}

std::filesystem::path SVUpDateVersion::appDocumentDir() { return rt::Home::shared().documents() / "kelpa"; }

std::optional<std::filesystem::path> SVUpDateVersion::pathByAppandingToAppDocumentDir(
    const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  return appDocumentDir() / *name;
}

// A plain file standing at the path is deleted to make room for the directory. False means that
// the removal or the creation failed, and callers then skip their write.
bool SVUpDateVersion::createDirIfNotExist(const std::filesystem::path& path) {
  if (rt::Files::isDirectory(path)) return true;
  if (rt::Files::exists(path) && !rt::Files::removeItem(path).ok()) return false;
  return rt::Files::createDirectories(path).ok();
}

// Joins the digits and reads them as one number, so versions compare properly only when their
// parts are padded to the same widths: "2.1.0003" gives 210003, but "2.1.3" gives 213. Empty or
// wordy text gives 0 and an absent version gives -1; both lie below kMinimumVersion and fail the
// range checks.
std::int64_t SVUpDateVersion::versionForInteger(const std::optional<std::string>& version) {
  if (!isValidVersionString(version)) return -1;
  std::string digits;
  for (char c : *version) {
    if (c != '.') digits += c;
  }
  return leadingInteger(digits);
}

std::optional<rt::Json> SVUpDateVersion::dictionaryWithXML(const std::string& text) {
  auto document = BoundedXml::parse(text);
  if (!document.ok()) {
    rt::Log::warn("SVUpDateVersion: the update document is refused: {}", document.status().message());
    return std::nullopt;
  }
  rt::Json dict = rt::Json::object();
  // Text and comment nodes between the elements are skipped. When a name occurs twice, the later
  // element replaces the earlier one, and a root without child elements gives an empty object
  // rather than nothing.
  for (const xmlNode* child = document->root()->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    auto content = document->text(child);
    // One unreadable element refuses the whole document, so callers don't see a partly filled
    // dictionary.
    if (!content.ok()) {
      rt::Log::warn("SVUpDateVersion: the update document is refused: {}", content.status().message());
      return std::nullopt;
    }
    dict[reinterpret_cast<const char*>(child->name)] = std::move(content.value());
  }
  return dict;
}

// Turns a null value into "absent" before the text conversion, so callers can tell a missing field
// from one with empty text.
std::optional<std::string> SVUpDateVersion::field(const rt::Json& info, const char* name) {
  const rt::Json& value = rt::valueForKey(info, name);
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

// The gate for parseVersionInfo, which dereferences "version", "trackViewUrl" and "releaseNotes"
// without looking again. Removing a field from this test would leave those dereferences unguarded.
// Release notes need to be present but may be empty.
bool SVUpDateVersion::isValidVersionInfo(const std::string& text) {
  auto info = dictionaryWithXML(text);
  if (!info) return false;
  const auto version = field(*info, "version");
  const auto minVersion = field(*info, "minVersion");
  return version && versionForInteger(version) >= kMinimumVersion && field(*info, "releaseNotes") && minVersion &&
         versionForInteger(minVersion) >= kMinimumVersion && field(*info, "trackViewUrl");
}

// An absent or too low "minVersion" forces nothing. With a minimum of 210003, an installed 210002
// is forced and 210003 is not.
bool SVUpDateVersion::isForcedUpdates(const rt::Json& info) const {
  const std::int64_t minimum = versionForInteger(field(info, "minVersion"));
  return minimum != -1 && minimum >= kMinimumVersion && localVersionForInteger() < minimum;
}

std::optional<rt::Json> SVUpDateVersion::getVersionSavedVersionRelaseInfo(const std::string& version) const {
  auto cache = rt::PropertyList::readFile(appDocumentDir() / kReleaseFileName);
  if (!cache.ok() || !cache->is_object() || !cache->contains(version)) return std::nullopt;
  return (*cache)[version];
}

// The first copy saved for a version stays: later documents with the same version leave the cache
// untouched.
void SVUpDateVersion::saveVersionReleaseInfo(const std::string& version, const rt::Json& info) {
  if (getVersionSavedVersionRelaseInfo(version)) return;
  if (!createDirIfNotExist(appDocumentDir())) return;
  const auto path = appDocumentDir() / kReleaseFileName;
  auto read = rt::PropertyList::readFile(path);
  // An unreadable cache, or one that is no dictionary, is replaced by a new one holding just this
  // version. Otherwise the earlier entries are carried over, since the file is written whole.
  rt::Json cache = read.ok() && read->is_object() ? *read : rt::Json::object();
  cache[version] = info;
  if (auto written = rt::PropertyList::writeFile(path, cache); !written.ok())
    rt::Log::warn("SVUpDateVersion: release cache not written: {}", written.toString());
}

std::optional<int> SVUpDateVersion::calendarDaysSince(std::int64_t lastDay, double today) {
  const rt::Calendar calendar;
  rt::DateComponents day;
  // Splits the number by decimal places: 20240229 gives 2024, then 202402 % 100 = 2, then 29.
  day.year = static_cast<int>(lastDay / 10000);
  day.month = static_cast<int>(lastDay / 100 % 100);
  day.day = static_cast<int>(lastDay % 100);
  // A coarse range check. It also turns the 0 of a day that was never stored into "nothing",
  // because its year would be 0.
  if (day.year < 1 || day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) return std::nullopt;
  auto last = calendar.dateFromComponents(day);
  if (!last) return std::nullopt;
  // Both ends are taken at the start of their day, so the hour of the prompt doesn't matter. Two
  // days across the spring change last 47 hours, 169200 s, or about 1.96 days; truncation would
  // give 1, rounding gives 2. A stored day in the future gives a negative count.
  const double seconds = calendar.startOfDay(rt::Date(today)).timeIntervalSince1970() -
                         calendar.startOfDay(*last).timeIntervalSince1970();
  // Days of 23 or 25 hours (daylight saving) still count as one.
  return static_cast<int>(std::lround(seconds / 86400.0));
}

std::int64_t SVUpDateVersion::storedDay(const char* key) {
  return rt::longLongValue(rt::UserDefaults::standard().objectForKey(key));
}

void SVUpDateVersion::UpDate() { upVersion(); }

void SVUpDateVersion::upVersion() {
  auto request = net::HttpRequest::requestWithURL(getUpgradeUrl());
  request->addRequestHeader("User-Agent", kUserAgent);
  // The request gets a weak reference, so a pending download doesn't keep the checker alive.
  // shared_from_this needs an existing shared owner, which create() provides.
  request->setDelegate(std::weak_ptr<net::HttpRequestDelegate>(
      std::static_pointer_cast<SVUpDateVersion>(shared_from_this())));
  kelpaUpRequest_ = request;
  request->startAsynchronous();
}

void SVUpDateVersion::requestFinished(net::HttpRequest& request) {
  // Answers of a request that a later upVersion has replaced are ignored.
  if (&request != kelpaUpRequest_.get()) return;
  // Moving the pointer out empties the member, so the check counts as finished while the reply is
  // parsed, and the local copy keeps the request alive until then.
  auto kept = std::move(kelpaUpRequest_);
  kept->setDelegate({});
  parseVersionInfo(kept->responseString());
}

void SVUpDateVersion::requestFailed(net::HttpRequest& request) {
  if (&request != kelpaUpRequest_.get()) return;
  auto kept = std::move(kelpaUpRequest_);
  kept->setDelegate({});
  // Time-outs alone are retried. The counter isn't set back, so one checker makes at most three
  // retries in its lifetime; a fourth time-out ends the check.
  if (kept->errorKind() == net::HttpErrorKind::TimedOut && timeOuts_ < kTimeOutRetries) {
    // kelpaUpRequest_ is already empty here, so the new request that upVersion stores there isn't
    // disturbed by the old one.
    ++timeOuts_;
    upVersion();
  }
}

// Each early return leaves the user without a prompt. The order matters: validity comes first
// because the later dereferences rely on it, then the system version, then caching, which also
// happens when the installed version is already current.
void SVUpDateVersion::parseVersionInfo(const std::string& text) {
  if (!isValidVersionInfo(text)) return;
  const rt::Json info = *dictionaryWithXML(text);
  if (const auto minOs = field(info, "minOsVersion")) {
    // strtod stops at the second dot, so "6.1.3" counts as 6.1.
    if (std::strtod(minOs->c_str(), nullptr) > std::strtod(device::Application::shared().systemVersion().c_str(), nullptr))
      return;
  }
  const std::string version = *field(info, "version");
  saveVersionReleaseInfo(version, info);
  appStoreURL_ = *field(info, "trackViewUrl");
  const std::string message = trimmedBlanks(*field(info, "releaseNotes"));

  const std::int64_t remote = versionForInteger(version);
  const std::int64_t local = localVersionForInteger();
  if (remote < kMinimumVersion || local >= remote) return;

  // The clock is read once, so the stored day and the day counts agree even when midnight passes
  // in between.
  const double now = rt::Date::now().timeIntervalSince1970();
  const std::string today = rt::DateFormatter(kDayPattern).stringFromDate(rt::Date(now));
  auto& defaults = rt::UserDefaults::standard();
  // The plain day is written for every prompt, the large-gap day only on request. Both are saved
  // before the alert appears, so a prompt left unanswered still counts.
  auto store = [&](bool both) {
    defaults.setString(kLastTimeKey, today);
    if (both) defaults.setString(kLastTimeLargeGapKey, today);
    defaults.synchronize();
  };
  // A day that is not a stored "yyyyMMdd" counts as long ago.
  auto twoDaysSince = [&](std::int64_t day) {
    const auto days = calendarDaysSince(day, now);
    return !days || *days >= 2;
  };

  // Tested before the waiting periods, which therefore can't hold back a forced update.
  if (isForcedUpdates(info)) {
    store(true);
    showPrompt(true, message);
    return;
  }
  // Example with 210000 installed and 210003 published, a gap of 3. Day 1, nothing stored: prompt,
  // both days become 1. Day 3: two days since the last prompt, so prompt, and only the plain day
  // becomes 3. Day 4: one day since the last prompt but three since the large-gap day, so prompt,
  // and both become 4. Day 5: one day on both counts, silence. With a gap of 2, day 4 would be
  // silent too.
  const std::int64_t last = storedDay(kLastTimeKey);
  if (last == 0) {
    store(true);
  } else if (twoDaysSince(last)) {
    store(false);
  } else if (remote - local >= 3 && twoDaysSince(storedDay(kLastTimeLargeGapKey))) {
    store(true);
  } else {
    return;
  }
  showPrompt(false, message);
}

void SVUpDateVersion::showPrompt(bool forced, const std::string& message) {
  // The update button comes first in both forms because the click handler acts on index 0.
  std::vector<std::string> buttons = {kUpdateButton};
  if (!forced) buttons.push_back(kLaterButton);
  auto alert = ui::AlertView::create(kPromptTitle, message,
                                     std::static_pointer_cast<SVUpDateVersion>(shared_from_this()), "", buttons);
  alert->show();
}

void SVUpDateVersion::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long buttonIndex) {
  if (buttonIndex != 0) return;
  // The store's page comes from the update document: a web address or nothing.
  if (!ui::WebAddressPolicy::isWebAddress(appStoreURL_)) {
    rt::Log::error("update: the store page is no web address, not opened");
    return;
  }
  device::Application::shared().openURL(appStoreURL_);
}
