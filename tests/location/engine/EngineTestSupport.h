#pragma once

// The location engine on the manual clock, its uploads recorded instead of
// sent: positions come from a scripted track or are handed over directly.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "location/engine/SVCommontMapManager.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace location_test {

inline constexpr mapkit::Coordinate kTownCentre{22.5430, 114.0580};
inline constexpr double kMetresPerDegree = geo::kEarthRadiusMetres * M_PI / 180;

// `metres` due north of `from`.
inline mapkit::Coordinate northOf(mapkit::Coordinate from, double metres) {
  return {from.latitude + metres / kMetresPerDegree, from.longitude};
}

// The value of `key` in a URL's query, as sent (still escaped); "<missing>" without it.
inline std::string queryValue(const std::string& url, const std::string& key) {
  const auto query = url.find('?');
  if (query == std::string::npos) return "<missing>";
  size_t at = query + 1;
  while (at < url.size()) {
    const size_t end = std::min(url.find('&', at), url.size());
    const std::string pair = url.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : pair.substr(eq + 1);
    at = end + 1;
  }
  return "<missing>";
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  }
  void TearDown() override { engine.reset(); }

  // Makes the engine, playing `track` from now.
  void start(std::vector<geo::ScriptedFix> track = {}) {
    geo::LocationManager::setTrack(std::move(track));
    engine = SVCommontMapManager::create();
    engine->setTransport([this](const std::string& url) { sent.push_back(url); });
  }
  void advance(std::chrono::seconds by) {
    rt::Clock::shared().advance(by);
    rt::RunLoop::main().drain();
  }
  // A position handed over as the location manager would.
  void at(mapkit::Coordinate where) {
    engine->didUpdateLocation({where, 10, 0});
    rt::RunLoop::main().drain();
  }
  std::vector<std::string> sentOfType(const std::string& type) const {
    std::vector<std::string> of;
    for (const auto& url : sent)
      if (queryValue(url, "type") == type) of.push_back(url);
    return of;
  }

  std::shared_ptr<SVCommontMapManager> engine;
  std::vector<std::string> sent;
};

}  // namespace location_test
