#pragma once

// The demo school's child location: the pupil bound to the mother, the safe
// range she drew around the school, the pupil's footprint of the last hour
// (home, then the school) and two alerts (left the range, back inside) that
// reach the mother as location messages, so that her home shows where the
// child is, its footprints, its range and the messages.

#include <cstdint>

namespace backend {
class LocationRoutes;
}

class DemoLocation {
 public:
  static void seed(backend::LocationRoutes& location, std::int64_t mother, std::int64_t pupil);
};
