/*
 * Keeps button titles in a vector that is only appended to, so a title's position is its index and
 * stays valid as more are added.
 */
#include "platform/ui/modal/ButtonList.h"

namespace ui {

long ButtonList::add(const std::string& title) {
  titles_.push_back(title);
  return count() - 1;
}

std::string ButtonList::titleAt(long index) const {
  return contains(index) ? titles_[static_cast<std::size_t>(index)] : std::string();
}

long ButtonList::indexOf(const std::string& title) const {
  for (long i = 0; i < count(); ++i)
    if (titles_[static_cast<std::size_t>(i)] == title) return i;
  return -1;
}

std::string ButtonList::describe() const {
  std::string out = " buttons=[";
  // Titles a and b give ['a', 'b'], and no titles give [].
  for (std::size_t i = 0; i < titles_.size(); ++i) out += (i ? ", '" : "'") + titles_[i] + "'";
  return out + "]";
}

}  // namespace ui
