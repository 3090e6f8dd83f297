#pragma once

// TrackFile: the track a phone plays for its position (the platform's
// location stand-in, geo::LocationManager::setTrack). A track file is text,
// one fix a line: the seconds after the phone starts following its position,
// then latitude and longitude in degrees, separated by blanks; blank lines
// and lines starting with '#' are skipped. Times never go back, and the file
// is bounded (size, fixes, a day long); a bad line is refused with its number.
//
// Stateless; thread-safe.

#include <string>
#include <string_view>
#include <vector>

#include "platform/location/LocationManager.h"
#include "platform/runtime/core/Status.h"

namespace run {

class TrackFile {
 public:
  static constexpr std::size_t kMaxBytes = 1024 * 1024;
  static constexpr std::size_t kMaxFixes = 10000;
  static constexpr double kMaxSeconds = 86400;
  // The demo school's tracks, among the resources.
  static constexpr const char* kDemoWalk = "map/demo-walk.track";
  static constexpr const char* kDemoSchool = "map/demo-school.track";

  static rt::Result<std::vector<geo::ScriptedFix>> parse(std::string_view text);
  static rt::Result<std::vector<geo::ScriptedFix>> read(const std::string& path);
  // A track of the resources (kDemoWalk, kDemoSchool).
  static rt::Result<std::vector<geo::ScriptedFix>> readResource(const std::string& name);
};

}  // namespace run
