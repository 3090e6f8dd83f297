/*
 * Gives a newly signed-in user a starting list of saved places taken from the demo town's map.
 * watchSignIns() registers for the login notification and also runs the fill at once if a session
 * exists. Both ways lead to fillOnce(), which writes the result of fromTown() unless the user's
 * file is already there, so repeated calls do no harm.
 */
#include "tools/run/DemoSavedPlaces.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/events/SVNotifacationCerter.h"
#include "foundation/session/UserSession.h"
#include "location/manager/SavedPlaces.h"
#include "platform/location/TownMap.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"

namespace run {

namespace {

// A coordinate as the saved list writes it: decimal text.
std::string degrees(double value) {
  char text[32];
  // Nine significant digits without trailing zeros: 114.0560 becomes "114.056".
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

rt::Json DemoSavedPlaces::fromTown() {
  // The town's place of each kind, in the order of the saved list's sections.
  const std::array<const char*, SavedPlaces::kSectionCount> kinds{"home", "school", "shop", "park"};
  const auto places = geo::TownMap::shared().places();
  rt::Json sections = rt::Json::array();
  for (const char* kind : kinds) {
    rt::Json section = rt::Json::array();
    for (const auto& place : places) {
      if (place.kind != kind) continue;
      section.push_back({{"addressType", place.name},
                         {"address", place.district + place.street},
                         {"latitude", degrees(place.position.latitude)},
                         {"longitude", degrees(place.position.longitude)}});
      // The first place of a kind wins, so a section holds one place at most.
      break;
    }
    // Pushed even when no place matched, since a section's position tells its kind; skipping an
    // empty one would shift those after it.
    sections.push_back(std::move(section));
  }
  return sections;
}

rt::Status DemoSavedPlaces::fillOnce() {
  const auto file = SavedPlaces::path();
  // An empty path means no user, and has to be ruled out before the file is looked for or written.
  if (file.empty()) return rt::Status::Error("DemoSavedPlaces", 1, "nobody is signed in");
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return rt::Status();
  if (!SavedPlaces::save(fromTown()))
    return rt::Status::Error("DemoSavedPlaces", 2, "cannot write " + file.string());
  return rt::Status();
}

std::shared_ptr<DemoSavedPlaces> DemoSavedPlaces::watchSignIns() {
  auto watcher = std::make_shared<DemoSavedPlaces>();
  auto fill = [] {
    if (auto filled = fillOnce(); !filled.ok()) rt::Log::warn("demo saved places: {}", filled.message());
  };
  // The callback holds the watcher weakly, so the registration does not keep it alive. The caller
  // must hold the returned pointer for later sign-ins to be served.
  rt::NotificationCenter::defaultCenter().addObserver(
      watcher.get(), SVNotifacationCerter::kUserLogin, nullptr,
      rt::weakCallback(watcher, [fill](DemoSavedPlaces&, const rt::Notification&) { fill(); }));
  if (UserSession::current()) fill();
  return watcher;
}

// Removes the registration by the same address that watchSignIns() passed as the observer.
DemoSavedPlaces::~DemoSavedPlaces() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

}  // namespace run
