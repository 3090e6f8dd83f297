#pragma once

// The demo school's child location: the pupil bound to the mother, the safe
// range she drew around the school, and the pupil's footprint of the last
// hour (home in the morning, then the school), so that the mother's home
// shows where the child is.

#include <cstdint>

namespace backend {
class LocationRoutes;
}

class DemoLocation {
 public:
  static void seed(backend::LocationRoutes& location, std::int64_t mother, std::int64_t pupil);
};
