#pragma once

// UserPostDays: how one user's post page groups posts into days. Server
// times are milliseconds since 1970; days are days of the device's time
// zone. Stateless; thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"

class UserPostDays {
 public:
  using Group = std::vector<std::shared_ptr<SVFZContentModel>>;

  // "MMdd" of the time, in local time.
  static std::string dayKey(std::int64_t milliseconds);
  // What the day row's two labels show for a post of that time: "今天" or
  // "昨天" (month empty), else the day number and the month's name.
  struct Labels {
    std::string day;
    std::string month;
  };
  static Labels labels(std::int64_t milliseconds, std::int64_t nowMilliseconds);
  // Adds a page to the day groups (newest first within the page; a post of
  // the last group's day joins that group). The first group is the header's
  // empty placeholder, made when there is none.
  static void addPage(std::vector<Group>& items, const Group& page);
};
