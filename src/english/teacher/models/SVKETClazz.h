#pragma once

// One chosen group of one class for publishing: the class id and name as
// text, and the group id kept as the reply carried it (a number stays a
// number). A plain record the class step fills; main thread.

#include <string>

#include "platform/runtime/core/Json.h"

struct SVKETClazz {
  std::string classId;
  std::string className;
  rt::Json groudId;
};
