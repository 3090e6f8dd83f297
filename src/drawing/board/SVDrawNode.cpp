#include "drawing/board/SVDrawNode.h"

#include <fmt/format.h>

namespace {

// Float to int truncating toward zero; out of range and NaN give 0 rather
// than undefined behaviour.
int truncated(float value) {
  if (!(value > -2147483648.0F && value < 2147483648.0F)) return 0;
  return static_cast<int>(value);
}

}  // namespace

std::string SVDrawNode::toString() const {
  return fmt::format("({},{},{},{},{},{})", btnDown_, color_, truncated(width_), style_, truncated(location_.x),
                     truncated(location_.y));
}
