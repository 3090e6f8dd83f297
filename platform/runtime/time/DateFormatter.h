#pragma once

// Formats dates as text and reads them back with a date pattern in ICU syntax
// ("yyyy-MM-dd HH:mm:ss", "MM-dd HH:mm", "EEEE"), in a time zone and a locale.
// A new formatter takes the device time zone of the moment it is made and the
// fixed locale "en_US_POSIX", so that output does not depend on the machine;
// setLocale("zh_CN") gives Chinese names ("星期一"). Reading is strict: the
// whole text must match the pattern and every field must be in range.
// A formatter is used from one thread at a time. A pattern that ICU refuses
// formats as "" and reads as nothing.

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace rt {

class DateFormatter {
 public:
  static constexpr std::string_view kDefaultLocale = "en_US_POSIX";

  explicit DateFormatter(std::string dateFormat = "");
  DateFormatter(const DateFormatter& other);
  DateFormatter& operator=(const DateFormatter& other);
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;
  ~DateFormatter();

  const std::string& dateFormat() const { return dateFormat_; }
  void setDateFormat(std::string dateFormat);
  const TimeZone& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZone zone);
  // An ICU locale identifier such as "en_US_POSIX" or "zh_CN".
  const std::string& locale() const { return locale_; }
  void setLocale(std::string identifier);

  std::string stringFromDate(Date date) const;
  std::optional<Date> dateFromString(std::string_view text) const;

 private:
  // The ICU formatter for the current settings, made on first use; null when ICU refuses them.
  icu::SimpleDateFormat* format() const;

  std::string dateFormat_;
  TimeZone timeZone_;
  std::string locale_;
  mutable std::unique_ptr<icu::SimpleDateFormat> format_;
  mutable bool formatTried_ = false;
};

}  // namespace rt
