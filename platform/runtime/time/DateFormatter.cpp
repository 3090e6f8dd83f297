/*
 * Converts between dates and text through one ICU SimpleDateFormat that is built lazily and kept.
 * Both conversions get it from format(), which remembers a refusal as well as a success. A new
 * pattern or locale discards the kept object, while a new zone is applied to it in place. ICU
 * counts milliseconds and Date counts seconds, hence the factor of 1000 on the way in and out.
 */
#include "platform/runtime/time/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cmath>

#include "platform/runtime/text/IcuString.h"

namespace rt {

DateFormatter::DateFormatter(std::string dateFormat)
    : dateFormat_(std::move(dateFormat)), timeZone_(TimeZone::defaultTimeZone()), locale_(kDefaultLocale) {}

// Leaves format_ empty and formatTried_ false, so the copy builds its own ICU object on first use.
DateFormatter::DateFormatter(const DateFormatter& other)
    : dateFormat_(other.dateFormat_), timeZone_(other.timeZone_), locale_(other.locale_) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
  // The temporary selects the move assignment, so this operator does not call itself.
  if (this != &other) *this = DateFormatter(other);
  return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string dateFormat) {
  dateFormat_ = std::move(dateFormat);
  format_.reset();
  formatTried_ = false;
}

void DateFormatter::setTimeZone(TimeZone zone) {
  timeZone_ = std::move(zone);
  if (format_) format_->setTimeZone(timeZone_.icuZone());
}

void DateFormatter::setLocale(std::string identifier) {
  locale_ = std::move(identifier);
  format_.reset();
  formatTried_ = false;
}

icu::SimpleDateFormat* DateFormatter::format() const {
  if (formatTried_) return format_.get();
  // Set before the attempt, so a refused pattern is not tried again until a setter clears the
  // flag.
  formatTried_ = true;
  UErrorCode status = U_ZERO_ERROR;
  auto made = std::make_unique<icu::SimpleDateFormat>(toIcu(dateFormat_), icu::Locale(locale_.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  made->setTimeZone(timeZone_.icuZone());
  made->setLenient(false);
  // Two-digit years read into the century around the program's clock, not the machine's.
  UErrorCode yearStatus = U_ZERO_ERROR;
  // With the clock in mid-2020 the window starts in mid-1940: "39" reads as 2039 and "41" as 1941.
  double eightyYears = 80 * 365.2425 * 86400.0;
  made->set2DigitYearStart((Date::now().timeIntervalSince1970() - eightyYears) * 1000.0, yearStatus);
  format_ = std::move(made);
  return format_.get();
}

std::string DateFormatter::stringFromDate(Date date) const {
  icu::SimpleDateFormat* f = format();
  if (!f || !std::isfinite(date.timeIntervalSince1970())) return "";
  icu::UnicodeString out;
  f->format(date.timeIntervalSince1970() * 1000.0, out);
  return fromIcu(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  icu::SimpleDateFormat* f = format();
  if (!f || dateFormat_.empty()) return std::nullopt;
  icu::UnicodeString input = toIcu(text);
  icu::ParsePosition position(0);
  UDate ms = f->parse(input, position);
  // parse() is content with a matching prefix, so the index must also reach the end: "2024-01-02x"
  // fails under "yyyy-MM-dd".
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return Date(ms / 1000.0);
}

}  // namespace rt
