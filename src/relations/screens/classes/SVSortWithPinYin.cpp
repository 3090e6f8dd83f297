/*
 * Turns a JSON list of schools into index keys and matching sections. Each school is filed under
 * the upper-case initial of its name, then every group is sorted by name and moved into the
 * result. keys and sections grow together, so keys[i] is the title of sections[i].
 */
#include "relations/screens/classes/SVSortWithPinYin.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "foundation/pinyin/PinyinInitial.h"
#include "platform/runtime/text/Collator.h"
#include "platform/runtime/values/JsonValue.h"

std::optional<std::string> SVSortWithPinYin::getFirstLetterWithSchool(const std::string& schoolName) {
  if (schoolName.empty()) return std::nullopt;
  const icu::UnicodeString name = icu::UnicodeString::fromUTF8(schoolName);
  // Reads a whole code point rather than a UTF-16 unit, so a character outside the basic plane is
  // not cut in half; it falls through to "#".
  const UChar32 first = name.char32At(0);
  if (first >= 0x4E00 && first <= 0x9FA5) return std::string(1, hanziPinyinInitial(static_cast<char16_t>(first)));
  // The ASCII test comes first because isalpha is defined only for unsigned char values and EOF,
  // and its answer above 0x7F depends on the locale.
  if (first < 0x80 && std::isalpha(static_cast<unsigned char>(first))) return std::string(1, static_cast<char>(first));
  return "#";
}

SVSortWithPinYin::Sorted SVSortWithPinYin::sortArrayUsePinYinWithArray(const rt::Json& list) const {
  std::map<std::string, std::vector<SchoolPickerRow>> byKey;
  if (list.is_array()) {
    for (const auto& item : list) {
      SchoolPickerRow school{rt::stringValue(rt::valueForKey(item, "schoolId")),
                             rt::stringValue(rt::valueForKey(item, "schoolName"))};
      if (school.schoolName.empty() || school.schoolId.empty()) continue;
      auto initial = getFirstLetterWithSchool(school.schoolName);
      if (!initial) continue;
      std::string key = *initial;
      // Merges both sources of initials: "北京一中" gives "b" and "Beta" gives "B", and both land
      // under "B".
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      byKey[key].push_back(std::move(school));
    }
  }
  const rt::Collator collator("");
  auto before = [&](const SchoolPickerRow& a, const SchoolPickerRow& b) {
    return collator.less(a.schoolName, b.schoolName);
  };
  Sorted sorted;
  for (auto& [key, schools] : byKey) {  // upper-case letters, then "#" sorts first in ASCII: moved below
    if (key == "#") continue;
    // A stable sort keeps schools whose names compare equal in the order of the input list.
    std::stable_sort(schools.begin(), schools.end(), before);
    sorted.keys.push_back(key);
    sorted.sections.push_back(std::move(schools));
  }
  if (auto other = byKey.find("#"); other != byKey.end()) {
    std::stable_sort(other->second.begin(), other->second.end(), before);
    sorted.keys.emplace_back("#");
    sorted.sections.push_back(std::move(other->second));
  }
  return sorted;
}
