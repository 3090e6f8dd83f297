#pragma once

// A time zone (IANA identifier such as "Asia/Shanghai", "UTC", or a fixed
// offset), backed by ICU's zone data. Also holds the device's zone, the one
// that date formatters and calendars take when none is given: the machine's
// zone (as a phone's is the phone's) unless setDefault() chose another; the
// test support sets one before every test. Plain value, thread-safe; the
// default is guarded by a mutex.

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Status.h"
#include "platform/runtime/time/Date.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace rt {

class TimeZone {
 public:
  // Nothing for an identifier that names no zone.
  static std::optional<TimeZone> named(std::string_view identifier);
  static TimeZone utc();
  // A zone with a fixed offset and no daylight saving ("GMT+08:00" for 28800).
  static TimeZone forSecondsFromGMT(int seconds);

  // The machine's zone: the one TZ names (":Area/City", "Area/City" or a
  // zoneinfo file's path), else the one /etc/localtime links to, else the
  // name in /etc/timezone, else UTC. Read once; machineZoneFrom is the rule.
  static TimeZone machineZone();
  static TimeZone machineZoneFrom(const char* tz, const std::string& localtimeLink,
                                  const std::string& timezoneFile);

  static TimeZone defaultTimeZone();
  // Makes the named zone the device zone; an unknown identifier is an error
  // and leaves the default as it was.
  static Status setDefault(std::string_view identifier);
  static void setDefault(const TimeZone& zone);

  const std::string& identifier() const { return identifier_; }
  // Seconds east of GMT at that moment, daylight saving included.
  int offsetAt(Date date) const;
  bool isDaylightSavingTime(Date date) const;

  // The ICU zone, for the date code of this library.
  const icu::TimeZone& icuZone() const { return *zone_; }

  friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.identifier_ == b.identifier_; }

 private:
  explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone);

  std::shared_ptr<const icu::TimeZone> zone_;
  std::string identifier_;
};

}  // namespace rt
