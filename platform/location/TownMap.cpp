/*
 * Answers queries about a town from JSON that is read at the first query and then kept in memory.
 * Queries, loads and resets take one mutex, and queries call ensureLoadedLocked() before they look
 * at a field and hand out copies. The methods ending in Locked, and parse(), expect that mutex to
 * be held already.
 */
#include "platform/location/TownMap.h"

#include <limits>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"

namespace geo {

namespace {

struct TownMapSlot {
  TownMap map;
};

struct TownMapHook {
  rt::ResetHook hook{[] { rt::untilExit<TownMapSlot>().map.reset(); }};
};

// Throws on another shape, such as three numbers or a string; loadLocked() turns that into a
// malformed-map status. [10, 20] gives latitude 10, longitude 20.
Coordinate coordinateOf(const rt::Json& pair) {
  if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number()) {
    throw std::runtime_error("a position is [latitude, longitude]");
  }
  return {pair[0].get<double>(), pair[1].get<double>()};
}

}  // namespace

std::string TownPlace::formattedAddress() const { return province + city + district + township + street + name; }

TownMap& TownMap::shared() {
  rt::untilExit<TownMapHook>().hook.arm();
  return rt::untilExit<TownMapSlot>().map;
}

void TownMap::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  loaded_ = false;
  clearLocked();
}

// loaded_ is set whether or not the read succeeds, so after a failure the next getter does not
// bring in the bundled resource; only reset() allows that again.
rt::Status TownMap::loadFromFile(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  loaded_ = true;
  return loadLocked(path);
}

void TownMap::clearLocked() const {
  streets_.clear();
  places_.clear();
  ranges_.clear();
}

rt::Status TownMap::loadLocked(const std::filesystem::path& path) const {
  clearLocked();
  auto text = rt::Files::readAll(path);
  if (!text.ok()) return text.status();
  try {
    parse(*text);
  } catch (const std::exception& e) {
    // parse() appends as it goes, so a bad entry late in the file would otherwise leave the
    // earlier ones behind.
    clearLocked();
    return rt::Status::Error("geo.TownMap", 1, std::string("the town map is malformed: ") + e.what());
  }
  return rt::Status::OK();
}

void TownMap::parse(const std::string& text) const {
  const auto json = rt::Json::parse(text);
  name_ = json.value("name", "");
  city_ = json.value("city", "");
  centre_ = coordinateOf(json.at("centre"));
  for (const auto& s : json.value("streets", rt::Json::array())) {
    TownStreet street{s.at("name").get<std::string>(), {}};
    for (const auto& p : s.at("points")) street.points.push_back(coordinateOf(p));
    streets_.push_back(std::move(street));
  }
  for (const auto& p : json.value("places", rt::Json::array())) {
    TownPlace place;
    place.name = p.at("name").get<std::string>();
    place.kind = p.value("kind", "");
    place.province = json.value("province", "");
    place.city = city_;
    place.district = p.value("district", "");
    place.township = p.value("township", "");
    place.neighbourhood = p.value("neighbourhood", "");
    place.street = p.value("street", "");
    for (const auto& k : p.value("keywords", rt::Json::array())) place.keywords.push_back(k.get<std::string>());
    place.position = coordinateOf(p.at("position"));
    places_.push_back(std::move(place));
  }
  for (const auto& r : json.value("safeRanges", rt::Json::array())) {
    ranges_.push_back({r.at("name").get<std::string>(), coordinateOf(r.at("centre")), r.at("radius").get<double>()});
  }
}

// Sets loaded_ before trying, so a missing or broken resource is not read and logged again at each
// query. It calls loadLocked() since loadFromFile() would lock the held mutex a second time.
void TownMap::ensureLoadedLocked() const {
  if (loaded_) return;
  loaded_ = true;
  const auto path = rt::Bundle::main().pathForResource("map/demo-town.json");
  if (!path) {
    rt::Log::error("the demo town map map/demo-town.json is missing");
    return;
  }
  if (auto loaded = loadLocked(*path); !loaded.ok())
    rt::Log::error("the demo town map is not loaded: {}", loaded.toString());
}

// loaded() takes the field by reference, so the copy is made after the first load has filled it.
std::string TownMap::name() const { return loaded(name_); }

std::string TownMap::city() const { return loaded(city_); }

Coordinate TownMap::centre() const { return loaded(centre_); }

std::vector<TownStreet> TownMap::streets() const { return loaded(streets_); }

std::vector<TownPlace> TownMap::places() const { return loaded(places_); }

std::vector<TownSafeRange> TownMap::safeRanges() const { return loaded(ranges_); }

// The radius is inclusive and the earlier place wins a tie: with a radius of 100, places at 120,
// 80 and 60 metres yield the last. Without a match, out is left alone; it may be null.
bool TownMap::nearestPlace(Coordinate at, double radiusMetres, TownPlace* out) const {
  std::lock_guard<std::mutex> guard(mutex_);
  ensureLoadedLocked();
  double best = std::numeric_limits<double>::infinity();
  const TownPlace* found = nullptr;
  for (const auto& place : places_) {
    const double d = distanceMetres(at, place.position);
    if (d <= radiusMetres && d < best) {
      best = d;
      found = &place;
    }
  }
  if (found && out) *out = *found;
  return found != nullptr;
}

}  // namespace geo
