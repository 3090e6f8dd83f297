#pragma once

// The demo school's child location: the pupil bound to the mother, the safe
// range she drew around the school, the pupil's stays of the last hour
// (home, then the school, each with its end) and the alert of the pupil's
// arrival at school, so that her home shows where the child is, its
// footprints, its range and a location message.

#include <cstdint>

namespace backend {
class LocationRoutes;
}

class DemoLocation {
 public:
  static void seed(backend::LocationRoutes& location, std::int64_t mother, std::int64_t pupil);
};
