#pragma once

// A point of two single-precision numbers, as the location code passes
// positions around: (latitude, longitude) in degrees, except where a user
// says otherwise.

struct FloatPoint {
  float x = 0;
  float y = 0;
  bool operator==(const FloatPoint&) const = default;
};
