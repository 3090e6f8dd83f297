#pragma once

// DatePicker: a wheel for a date, a time, both, or a count-down duration. It
// keeps its date within the optional minimum and maximum; a user's choice
// (selectDate, the driver for the wheels) sends ValueChanged, setting it from
// code sends nothing. A time picker's choice is rounded down to whole
// minuteInterval minutes. The picker is kHeight points high. Owned by its
// superview; main thread only.

#include <optional>

#include "platform/runtime/time/Date.h"
#include "platform/ui/views/Control.h"

namespace ui {

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
 public:
  static constexpr double kHeight = 216;

  static std::shared_ptr<DatePicker> create(const Rect& frame = {}) { return make<DatePicker>(frame); }
  void initWithFrame(const Rect& frame) override;
  std::string className() const override { return "DatePicker"; }

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
  rt::Date date() const { return date_; }
  void setDate(rt::Date date) { setDate(date, false); }
  void setDate(rt::Date date, bool animated);
  const std::optional<rt::Date>& minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<rt::Date> date);
  const std::optional<rt::Date>& maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<rt::Date> date);
  int minuteInterval() const { return minuteInterval_; }
  // 1 to 30 and a divisor of 60; anything else is ignored.
  void setMinuteInterval(int minutes);
  // Seconds, for the count-down mode (0 .. 24 h less a minute).
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);

  // A user's choice on the wheels: kept within the limits, then ValueChanged.
  // False when the picker cannot be touched.
  bool selectDate(rt::Date date);
  bool selectCountDownDuration(double seconds);

  void setFrame(const Rect& frame) override;
  Size sizeThatFits(Size size) const override;

 protected:
  std::string descriptionDetails() const override;

 private:
  rt::Date limited(rt::Date date) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  rt::Date date_;
  std::optional<rt::Date> minimum_;
  std::optional<rt::Date> maximum_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
};

}  // namespace ui
