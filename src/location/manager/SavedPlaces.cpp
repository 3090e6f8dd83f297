/*
 * Keeps the signed-in user's saved places as a property list of sections, each an array of place
 * objects. The position of a section is its meaning: titles, icons and the loaded data share one
 * index. Loading falls back to built-in sample places when there is no usable file, and otherwise
 * repairs the shape, so callers can index every section.
 */
#include "location/manager/SavedPlaces.h"

#include "foundation/files/SafePathName.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"

const std::array<const char*, SavedPlaces::kSectionCount>& SavedPlaces::titles() {
  static const std::array<const char*, kSectionCount> kTitles{"家", "学校", "公司", "兴趣点"};
  return kTitles;
}

const std::array<const char*, SavedPlaces::kSectionCount>& SavedPlaces::icons() {
  static const std::array<const char*, kSectionCount> kIcons{
      "default_path_pathmain_home_normal@2x", "default_generalsearch_headerviewbtn_hotelicon_normal@2x",
      "default_path_pathmain_company_normal@2x", "default_mine_main_usefuladdresses_normal@2x"};
  return kIcons;
}

rt::Json SavedPlaces::sample() {
  // Same order as titles(). Coordinates are strings here, not numbers.
  const std::pair<const char*, const char*> places[] = {{"净欣别墅", "东海赤湾13号"},
                                                        {"深圳第一中学", "深圳前海大道130号"},
                                                        {"中国莱帕网", "北海丽人湾20号"},
                                                        {"电子世界", "深圳华强北123号"}};
  rt::Json sections = rt::Json::array();
  for (const auto& [label, address] : places)
    sections.push_back(rt::Json::array(
        {{{"addressType", label}, {"address", address}, {"latitude", "22.1555555"}, {"longitude", "114.255555"}}}));
  return sections;
}

std::filesystem::path SavedPlaces::path() {
  const auto uid = CurrentUser::currentUserId();
  // The id becomes part of a folder name, so an unsuitable one gives an empty path: load then
  // answers the sample and save returns false.
  if (!uid || uid->empty() || !SafePathName::isSafeSegment(*uid)) return {};
  return rt::Home::shared().documents() / ("User" + *uid) / "MapClloctions" / "clloction.plist";
}

rt::Json SavedPlaces::load() {
  const auto file = path();
  if (file.empty()) return sample();
  std::error_code ec;
  // With `ec` a failed check does not throw; it counts as a missing file.
  if (!std::filesystem::exists(file, ec)) {
    (void)rt::Files::createDirectories(file.parent_path());
    return sample();
  }
  auto read = rt::PropertyList::readFile(file);
  if (!read.ok() || !read->is_array()) {
    rt::Log::warn("SavedPlaces: {} does not read as sections; the sample is shown", file.string());
    return sample();
  }
  rt::Json sections = rt::Json::array();
  for (const auto& section : *read) {
    if (sections.size() == kSectionCount) break;
    // A section that is no array stays as an empty one, so those after it keep their index:
    // [[a],"x",[b,3]] becomes [[a],[],[b]], then is padded with empty sections.
    rt::Json places = rt::Json::array();
    if (section.is_array())
      for (const auto& place : section)
        if (place.is_object()) places.push_back(place);
    sections.push_back(std::move(places));
  }
  while (sections.size() < kSectionCount) sections.push_back(rt::Json::array());
  return sections;
}

bool SavedPlaces::save(const rt::Json& sections) {
  const auto file = path();
  if (file.empty()) return false;
  (void)rt::Files::createDirectories(file.parent_path());  // a failure is the write's to report
  // The sections are written as given; their shape is checked only in load.
  const auto written = rt::PropertyList::writeFile(file, sections);
  if (!written.ok()) rt::Log::warn("SavedPlaces: {} not written: {}", file.string(), written.toString());
  return written.ok();
}
