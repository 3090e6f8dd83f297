#pragma once

// The date helpers of the models: a moment as the millisecond text of the
// GMT+8 frame in which the service counts its time stamps. Stateless,
// thread-safe.

#include <string>

#include "platform/runtime/time/Date.h"

class ModelDate {
 public:
  // Seconds since 1970 less (the device zone's offset at that date minus
  // 28800), with three decimals and the decimal point removed: on a device in
  // GMT+8 the plain millisecond count ("1500" for 1.5 s).
  static std::string currentMilliSecond(rt::Date date);
  // currentMilliSecond of the present moment.
  // No caller: kept because it is one of the date helpers offered to the screens.
  static std::string locationTimeForString();
};
