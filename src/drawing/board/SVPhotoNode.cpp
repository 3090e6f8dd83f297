/*
 * Log text of a photo; its file name is left out.
 */
#include "drawing/board/SVPhotoNode.h"

#include <fmt/format.h>

std::string SVPhotoNode::toString() const {
  return fmt::format("<n n=\"P\" v=\"({},{},{},{},{})\" />", startX_, startY_, crc32_, nWidth_, nHeight_);
}
