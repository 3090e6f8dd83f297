#pragma once

// The property the location reply fuzzer checks, shared with the test that
// replays its corpus: the child-location manager's readers of the location
// service's replies, and the saved places' file. The first byte picks the
// reader; the rest is the body (or the file):
//   0  the bound children: unreadable exactly when the body is not empty and
//      the bounded JSON reader refuses it; one id per user that an element
//      of a "data" list names, each once, at most the bound;
//   1  a child's last position: an entry naming the child, for a readable body;
//   2  a binding's answer: accepted only for a readable object with "ret" 0;
//   3  the family list; 4 the footprints; 5 the drawn safe ranges: only from
//      a readable body, the footprints and ranges a list;
//   6  the saved places' file: always the four sections of place objects, and
//      a file that does not read as sections stays as it was.
// What a reader hands on never nests deeper than the reader's bound. Nothing
// may crash or throw. Answers false on a broken property.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "location/LocationUserIds.h"
#include "location/manager/ChildLocationManager.h"
#include "location/manager/SavedPlaces.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/values/JsonValue.h"

namespace location_fuzz {

inline constexpr int kChild = 7;

// How deep arrays and objects nest in `value`, counted without recursion.
inline int depthOf(const rt::Json& value) {
  int deepest = 0;
  std::vector<std::pair<const rt::Json*, int>> open{{&value, 0}};
  while (!open.empty()) {
    const auto [at, depth] = open.back();
    open.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const auto& element : *at) open.emplace_back(&element, depth + 1);
  }
  return deepest;
}

inline bool withinBound(const std::optional<rt::Json>& handed) {
  return !handed || depthOf(*handed) <= rt::JsonLimits::kMaxDepth;
}

inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool readSavedPlaces(std::string_view bytes) {
  CurrentUser::installProvider([] { return std::optional<std::string>("7"); });
  const auto file = SavedPlaces::path();
  if (file.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  const rt::Json sections = SavedPlaces::load();
  bool held = sections.is_array() && sections.size() == SavedPlaces::kSectionCount;
  for (const auto& section : sections) {
    held = held && section.is_array();
    for (const auto& place : section) held = held && place.is_object();
  }
  // load() never writes: what it could not read is left for the next save.
  held = held && fileBytes(file) == bytes;
  std::filesystem::remove(file, ec);
  return held;
}

inline bool readReply(std::string_view input) {
  if (input.empty()) return true;
  const auto pick = static_cast<unsigned char>(input[0]);
  const std::string body(input.substr(1));
  const auto parsed = rt::readJson(body);
  const bool readable = parsed.ok();
  bool held = false;
  try {
    switch (pick % 7) {
      case 0: {
        const auto children = ChildLocationManager::readBoundChildren(body);
        const rt::Json* data = readable ? &rt::valueForKey(*parsed, "data") : nullptr;
        std::set<int> named;
        if (data && data->is_array())
          for (const auto& element : *data)
            if (const auto id = LocationUserIds::idOf(element)) named.insert(*id);
        const std::set<int> kept(children.ids.begin(), children.ids.end());
        held = children.unreadable == (!readable && !body.empty()) && kept.size() == children.ids.size() &&
               children.ids.size() == std::min(named.size(), LocationUserIds::kMaxBoundUsers) &&
               std::includes(named.begin(), named.end(), kept.begin(), kept.end());
        break;
      }
      case 1: {
        const auto entry = ChildLocationManager::readChildPosition(kChild, body);
        held = entry.has_value() == readable && withinBound(entry) &&
               (!entry || rt::valueForKey(*entry, "chilId") == kChild);
        break;
      }
      case 2:
        held = !ChildLocationManager::readBindingAccepted(body) ||
               (readable && parsed->is_object() && rt::intValue(rt::valueForKey(*parsed, "ret")) == 0);
        break;
      case 3: {
        const auto members = ChildLocationManager::readFamilyMembers(body);
        held = (!members || readable) && withinBound(members);
        break;
      }
      case 4:
      case 5: {
        const auto list = pick % 7 == 4 ? ChildLocationManager::readFootprints(body)
                                        : ChildLocationManager::readDrawnSafeRanges(body);
        held = (!list || (readable && list->is_array())) && withinBound(list);
        break;
      }
      default:
        held = readSavedPlaces(body);
        break;
    }
  } catch (...) {
    held = false;
  }
  rt::Singletons::resetAll();  // no user or location state carried to the next input
  return held;
}

}  // namespace location_fuzz
