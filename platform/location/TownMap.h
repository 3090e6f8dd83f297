#pragma once

// TownMap: the demo town the location stand-ins answer from, read from the
// resource map/demo-town.json: streets (named polylines), places (name,
// address parts, kind, keywords, position) and the safe ranges drawn on it
// (name, centre, radius). The map view draws it, the geocoder and the place
// search answer from it.
//
// Shared (shared()), loaded on first use; loadFromFile() replaces it (tests).
// A missing or malformed file gives an empty town and a logged error.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/location/Coordinate.h"
#include "platform/runtime/core/Status.h"

namespace geo {

struct TownStreet {
  std::string name;
  std::vector<Coordinate> points;
};

struct TownPlace {
  std::string name;
  std::string kind;  // "school", "home", "shop", "park", ...
  std::string province, city, district, township, neighbourhood, street;
  std::vector<std::string> keywords;
  Coordinate position;
  // "<province><city><district><township><street><name>"
  std::string formattedAddress() const;
};

struct TownSafeRange {
  std::string name;
  Coordinate centre;
  double radiusMetres = 0;
};

class TownMap {
 public:
  static TownMap& shared();

  rt::Status loadFromFile(const std::filesystem::path& path);
  // Forgets the town; the next use reads the resource again.
  void reset();

  std::string name() const;
  std::string city() const;
  Coordinate centre() const;
  std::vector<TownStreet> streets() const;
  std::vector<TownPlace> places() const;
  std::vector<TownSafeRange> safeRanges() const;

  // The place nearest to `at` within `radiusMetres`, if any.
  bool nearestPlace(Coordinate at, double radiusMetres, TownPlace* out) const;

 private:
  void ensureLoadedLocked() const;
  void clearLocked() const;
  // Reads and parses the file; on failure the town is left empty.
  rt::Status loadLocked(const std::filesystem::path& path) const;
  // A copy of a field of the town, read once it is loaded.
  template <class Field>
  Field loaded(const Field& field) const {
    std::lock_guard<std::mutex> guard(mutex_);
    ensureLoadedLocked();
    return field;
  }
  mutable std::mutex mutex_;  // guards everything below
  mutable bool loaded_ = false;
  mutable std::string name_, city_;
  mutable Coordinate centre_;
  mutable std::vector<TownStreet> streets_;
  mutable std::vector<TownPlace> places_;
  mutable std::vector<TownSafeRange> ranges_;
  void parse(const std::string& text) const;
};

}  // namespace geo
