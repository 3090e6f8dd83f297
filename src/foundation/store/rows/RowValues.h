#pragma once

// How the hand-written rows hand their text fields to a statement: a text binds
// as itself, an unset one as NULL.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

inline rt::Json svBindText(const std::optional<std::string>& text) {
  return text ? rt::Json(*text) : rt::Json(nullptr);
}
