#pragma once

// Event: the touches of one moment of a touch sequence, handed to responders
// and recognisers with the touches that changed. Made by the TouchSimulator;
// a plain holder, main thread only.

#include <memory>
#include <vector>

#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Responder.h"

namespace ui {

class Event {
 public:
  Event(TouchSet touches, double timestamp) : touches_(std::move(touches)), timestamp_(timestamp) {}

  const TouchSet& allTouches() const { return touches_; }
  // The touches that went down in `view`.
  TouchSet touchesForView(const std::shared_ptr<View>& view) const;
  double timestamp() const { return timestamp_; }

 private:
  TouchSet touches_;
  double timestamp_ = 0;
};

}  // namespace ui
