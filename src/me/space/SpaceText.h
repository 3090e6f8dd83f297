#pragma once

// A model field as the text the space's screens show ("" when absent).

#include <string>

#include "foundation/model/ModelObject.h"
#include "platform/runtime/values/JsonValue.h"

namespace me {

inline std::string fieldText(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

}  // namespace me
