#pragma once

// NSDateMessageModule: the date of a time in seconds since 1970. Stateless,
// thread-safe.

#include "platform/runtime/time/Date.h"

class NSDateMessageModule {
 public:
  static rt::Date dateWithInterval(double secondsSince1970) { return rt::Date(secondsSince1970); }
};
