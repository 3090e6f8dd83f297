/*
 * Keeps a date and a separate count-down duration. The date and limit setters and selectDate all
 * finish in limited(), so moving a limit also moves a date already held. The select methods store
 * the value before they send the action, so a handler that reads the picker gets the new one.
 */
#include "platform/ui/views/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ui {

void DatePicker::initWithFrame(const Rect& frame) {
  Control::initWithFrame(frame);
  date_ = rt::Date::now();
}

void DatePicker::setFrame(const Rect& frame) {
  Control::setFrame(Rect{frame.origin, {frame.size.width, kHeight}});
}

Size DatePicker::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : 320, kHeight}; }

// The maximum is applied last, so it wins if the two limits cross.
rt::Date DatePicker::limited(rt::Date date) const {
  if (minimum_ && date < *minimum_) date = *minimum_;
  if (maximum_ && date > *maximum_) date = *maximum_;
  return date;
}

void DatePicker::setDate(rt::Date date, bool) { date_ = limited(date); }

void DatePicker::setMinimumDate(std::optional<rt::Date> date) {
  minimum_ = date;
  date_ = limited(date_);
}

void DatePicker::setMaximumDate(std::optional<rt::Date> date) {
  maximum_ = date;
  date_ = limited(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
  if (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) minuteInterval_ = minutes;
}

// The upper bound is 86400 - 60 = 86340 seconds, 23 h 59 min.
void DatePicker::setCountDownDuration(double seconds) {
  countDown_ = std::clamp(seconds, 0.0, 24 * 3600.0 - 60);
}

bool DatePicker::selectDate(rt::Date date) {
  if (!isTappable()) return false;
  if (mode_ != DatePickerMode::Date && minuteInterval_ > 1) {
    // The wheels only offer whole steps of minuteInterval minutes.
    double step = minuteInterval_ * 60.0;
    // Steps count from 1970: with 15 minutes the step is 900, so 1000 becomes 900, and floor takes
    // -100 back to -900. Limiting comes afterwards, so a limit that lies between steps is kept
    // exactly.
    date = rt::Date(std::floor(date.timeIntervalSince1970() / step) * step);
  }
  date_ = limited(date);
  sendActions(ControlEventValueChanged, nullptr);
  return true;
}

bool DatePicker::selectCountDownDuration(double seconds) {
  if (!isTappable()) return false;
  setCountDownDuration(seconds);
  sendActions(ControlEventValueChanged, nullptr);
  return true;
}

std::string DatePicker::descriptionDetails() const {
  std::ostringstream os;
  os << " date=" << static_cast<long long>(date_.timeIntervalSince1970());
  return os.str();
}

}  // namespace ui
