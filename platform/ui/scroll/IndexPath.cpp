/*
 * Prints an index path as [section, row], for example [2, 5].
 */
#include "platform/ui/scroll/IndexPath.h"

#include <ostream>

namespace ui {

std::ostream& operator<<(std::ostream& os, const IndexPath& path) {
  return os << "[" << path.section << ", " << path.row << "]";
}

}  // namespace ui
