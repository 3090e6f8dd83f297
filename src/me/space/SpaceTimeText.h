#pragma once

// The relative publish time of personal-space entries (blog rows, board
// messages, blog comments), in the device's time zone: "刚刚" under a
// minute (and for times in the future), "<n>分钟前" under half an hour,
// then today / yesterday / the day before by the day-of-month numbers, then
// "MM-dd HH:mm". The day rules compare day-of-month numbers only, so across
// the turn of a month the date form is used. Thread-safe.

#include <cstdint>
#include <string>

#include "platform/runtime/time/Date.h"

namespace me {

enum class SpaceTimeStyle {
  List,    // "今天HH:mm", "昨天HH:mm", "前天HH:mm"
  Detail,  // "HH:mm", "昨天HH:mm", "前天HH:mm"
};

std::string spaceTimeText(std::int64_t publishMillis, rt::Date now, SpaceTimeStyle style = SpaceTimeStyle::List);

}  // namespace me
