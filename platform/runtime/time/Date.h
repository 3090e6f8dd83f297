#pragma once

// A moment in time as seconds since 1970-01-01 00:00:00 UTC (a real number,
// fractions allowed), the way the client passes dates around. now() reads the
// program's clock, so tests on the manual clock see the time they set. Plain
// value, thread-safe.

#include <chrono>
#include <compare>

namespace rt {

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

  // The wall time of rt::Clock.
  static Date now();
  static Date fromTimePoint(std::chrono::system_clock::time_point t);

  constexpr double timeIntervalSince1970() const { return seconds_; }
  constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
  constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

  friend constexpr auto operator<=>(const Date&, const Date&) = default;

 private:
  double seconds_ = 0;
};

}  // namespace rt
