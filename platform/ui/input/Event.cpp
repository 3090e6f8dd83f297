/*
 * Picks an event's touches by view identity, in their order; no match gives an empty set.
 */
#include "platform/ui/input/Event.h"

namespace ui {

TouchSet Event::touchesForView(const std::shared_ptr<View>& view) const {
  TouchSet out;
  for (const auto& t : touches_)
    if (t->view() == view) out.push_back(t);
  return out;
}

}  // namespace ui
