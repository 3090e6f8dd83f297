/*
 * Turns a Status into text, such as "SharedLibrary 2: message".
 */
#include "platform/runtime/core/Status.h"

namespace rt {

std::string Status::toString() const {
  if (ok_) return "OK";
  return domain_ + " " + std::to_string(code_) + ": " + message_;
}

}  // namespace rt
