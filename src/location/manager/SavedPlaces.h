#pragma once

// SavedPlaces: the signed-in user's saved places for route planning, kept in
// Documents/User<uid>/MapClloctions/clloction.plist beside the user's other
// location data, so each account has its own list and it goes with the
// user's folder. The root is a list of sections in the fixed order of their
// kinds (home, school, company, point of interest); each section is a list
// of places {"addressType" (the label), "address", "latitude", "longitude"
// (text or real)}. A section whose last place was deleted stays as an empty
// list, so every section keeps its kind and title.
//
// Stateless; main thread.

#include <array>
#include <filesystem>

#include "platform/runtime/core/Json.h"

class SavedPlaces {
 public:
  static constexpr std::size_t kSectionCount = 4;

  // The section titles and icons, by kind.
  static const std::array<const char*, kSectionCount>& titles();
  static const std::array<const char*, kSectionCount>& icons();
  // One sample place in each section.
  static rt::Json sample();

  // Empty with nobody signed in.
  static std::filesystem::path path();
  // The saved sections, always kSectionCount lists of place objects. With no
  // file (or one that does not read as sections, which stays untouched until
  // the next save) the sample, and the folder is made for a later save.
  static rt::Json load();
  // Writes the sections atomically; false when nobody is signed in or the
  // write failed.
  static bool save(const rt::Json& sections);
};
