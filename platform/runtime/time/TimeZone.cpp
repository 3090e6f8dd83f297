#include "platform/runtime/time/TimeZone.h"

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/text/IcuString.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace {

struct DefaultZone {
  std::mutex mutex;
  std::optional<TimeZone> chosen;  // guarded by mutex; empty means the fixed default
  bool resetRegistered = false;    // guarded by mutex
};

DefaultZone& defaultZone() {
  return rt::untilExit<DefaultZone>();
}

// The zone named by a path into a zoneinfo tree ("/usr/share/zoneinfo/Europe/Paris").
std::optional<TimeZone> zoneOfPath(const std::string& path) {
  constexpr std::string_view kTree = "zoneinfo/";
  // The last "zoneinfo/" counts, so whatever directories come before it do not matter.
  const auto at = path.rfind(kTree);
  if (at == std::string::npos) return std::nullopt;
  std::string name = path.substr(at + kTree.size());
  // The tree's "posix/" and "right/" copies name the same zones.
  for (std::string_view copy : {"posix/", "right/"}) {
    if (name.rfind(copy, 0) == 0) name.erase(0, copy.size());
  }
  return TimeZone::named(name);
}

// Raw and daylight-saving offsets in milliseconds at that moment; zero when ICU fails.
std::pair<int32_t, int32_t> offsetsAt(const icu::TimeZone& zone, Date date) {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU wants milliseconds; false says that they are UTC and not local wall time.
  zone.getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return {0, 0};
  return {raw, dst};
}

}  // namespace

// The zone must not be null, as it is used at once. The identifier is the one ICU reports, and
// operator== compares nothing else.
TimeZone::TimeZone(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {
  icu::UnicodeString id;
  zone_->getID(id);
  identifier_ = fromIcu(id);
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
  if (identifier.empty()) return std::nullopt;
  // createTimeZone() hands over ownership; the shared_ptr lets copies of a TimeZone share one
  // constant ICU object.
  std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(identifier)));
  if (!zone) return std::nullopt;
  icu::UnicodeString id;
  zone->getID(id);
  // ICU answers the "unknown" zone, a copy of GMT, for names it does not know.
  if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
  return TimeZone(std::move(zone));
}

TimeZone TimeZone::utc() {
  static const TimeZone zone = *named("UTC");
  return zone;
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
  std::string id = "GMT";
  if (seconds != 0) {
    // The sign is written apart because / and % of a negative number would put a minus in both
    // fields. For -19800 the magnitude gives 5 and 1800 / 60 = 30, so "GMT-05:30"; zero stays
    // plain "GMT".
    int magnitude = std::abs(seconds);
    id += fmt::format("{}{:02}:{:02}", seconds < 0 ? '-' : '+', magnitude / 3600, magnitude % 3600 / 60);
  }
  return TimeZone(std::make_shared<icu::SimpleTimeZone>(seconds * 1000, toIcu(id)));
}

TimeZone TimeZone::machineZoneFrom(const char* tz, const std::string& localtimeLink, const std::string& timezoneFile) {
  // A source that is absent or names no known zone falls through to the next one, so a bad TZ does
  // not end the search.
  if (tz && *tz) {
    std::string name = tz;
    if (name.front() == ':') name.erase(0, 1);
    if (auto zone = named(name)) return *zone;
    if (auto zone = zoneOfPath(name)) return *zone;
  }
  std::error_code error;
  const auto target = std::filesystem::read_symlink(localtimeLink, error);
  if (!error) {
    if (auto zone = zoneOfPath(target.string())) return *zone;
  }
  std::ifstream file(timezoneFile);
  std::string name;
  if (file && std::getline(file, name)) {
    // For a blank line find_last_not_of() gives npos, and npos + 1 is 0, so the whole line is
    // erased and named() refuses the empty name.
    name.erase(name.find_last_not_of(" \t\r") + 1);
    if (auto zone = named(name)) return *zone;
  }
  return utc();
}

TimeZone TimeZone::machineZone() {
  static const TimeZone zone = machineZoneFrom(std::getenv("TZ"), "/etc/localtime", "/etc/timezone");
  return zone;
}

TimeZone TimeZone::defaultTimeZone() {
  {
    // The block ends the lock before machineZone(), whose first call reads the file system.
    DefaultZone& state = defaultZone();
    std::lock_guard lock(state.mutex);
    if (state.chosen) return *state.chosen;
  }
  return machineZone();
}

Status TimeZone::setDefault(std::string_view identifier) {
  std::optional<TimeZone> zone = named(identifier);
  if (!zone) return Status::Error("rt.TimeZone", 1, fmt::format("unknown time zone \"{}\"", identifier));
  setDefault(*zone);
  return Status::OK();
}

void TimeZone::setDefault(const TimeZone& zone) {
  DefaultZone& state = defaultZone();
  bool registerReset = false;
  {
    std::lock_guard lock(state.mutex);
    state.chosen = zone;
    // Reading and setting the flag under one lock lets a single caller register the hook, even
    // when two threads arrive together.
    registerReset = !state.resetRegistered;
    state.resetRegistered = true;
  }
  // Outside our lock: the reset hook itself takes it.
  if (registerReset) {
    Singletons::registerReset([] {
      DefaultZone& s = defaultZone();
      std::lock_guard lock(s.mutex);
      s.chosen.reset();
      // Lets the next setDefault() register the hook again.
      s.resetRegistered = false;
    });
  }
}

int TimeZone::offsetAt(Date date) const {
  auto [raw, dst] = offsetsAt(*zone_, date);
  // Paris in summer has raw 3600000 and dst 3600000, which gives 7200.
  return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date date) const { return offsetsAt(*zone_, date).second != 0; }

}  // namespace rt
