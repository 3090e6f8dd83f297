/*
 * Log text of a time mark, in undivided milliseconds.
 */
#include "drawing/board/SVTimeStampNode.h"

#include <fmt/format.h>

std::string SVTimeStampNode::toString() const { return fmt::format("<n n=\"T\" v=\"{}\" />", timestamp_); }
