#pragma once

// SVLocationMessageModel: one location push kept in cp.db: a child entered
// (type 1) or left (type 2) a safe range, or raised a safety alarm (type 3).

#include <cstdint>
#include <string>

struct SVLocationMessageModel {
  std::int32_t messageId = 0;  // the store's row id; 0 before storing
  std::int64_t userId = 0;     // the child the message is about
  std::string time;            // seconds since 1970, decimal text
  std::int32_t type = 0;
  double latitude = 0;
  double longitude = 0;
  std::string phone;
  std::int32_t distance = 0;  // metres; 0 for pushes
  bool beScaned = false;      // the parent has opened it
};
