/*
 * Builds the sections of an index list from records. Each record's name is read from its
 * dictionary form, reduced to an initial and filed under the upper-cased key; then each group is
 * sorted by name and copied out without the names. Keys and groups are appended together, which
 * keeps their positions matched.
 */
#include "foundation/pinyin/SVSortPinYin.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "foundation/pinyin/PinyinInitial.h"
#include "platform/runtime/text/Collator.h"
#include "platform/runtime/text/Utf16.h"

std::optional<std::string> SVSortPinYin::userNameOf(const ModelObject& record) {
  const rt::Json dict = record.toDictionary();
  auto found = dict.find("userName");
  if (found == dict.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::string> SVSortPinYin::initialOfName(const std::string& name) {
  const std::u16string units = rt::toUtf16(name);
  if (units.empty()) return std::nullopt;
  const char16_t first = units[0];
  // U+F900 to U+FA2D lies outside the table, so hanziPinyinInitial answers '#' for it.
  if ((first >= 0x4E00 && first <= 0x9FA5) || (first >= 0xF900 && first <= 0xFA2D))
    return std::string(1, hanziPinyinInitial(first));
  if ((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z'))
    return std::string(1, static_cast<char>(first));
  return std::string("#");
}

std::optional<std::string> SVSortPinYin::getFirstStrWith(const ModelObject& record) const {
  auto name = userNameOf(record);
  return name ? initialOfName(*name) : std::nullopt;
}

SVSortPinYin::Sorted SVSortPinYin::sortArrayUsePinYinWithArray(
    const std::vector<std::shared_ptr<ModelObject>>& records) const {
  // Upper-case keys sort A..Z in a std::map; "#" (0x23) would come first and
  // is moved to the end below.
  std::map<std::string, std::vector<std::pair<std::string, std::shared_ptr<ModelObject>>>> byKey;
  for (const auto& record : records) {
    if (!record) continue;
    auto name = userNameOf(*record);
    auto initial = name ? initialOfName(*name) : std::nullopt;
    // Drops a record whose userName is missing, not a string or empty; a name such as "7up" stays,
    // under "#".
    if (!initial) continue;
    const std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>((*initial)[0]))));
    // The name travels with the record so that sorting need not rebuild a dictionary for every
    // comparison.
    byKey[key].emplace_back(*name, record);
  }
  const rt::Collator collator("zh");
  Sorted sorted;
  auto take = [&](const std::string& key, auto& members) {
    // The stable sort leaves records whose names collate as equal in their input order.
    std::stable_sort(members.begin(), members.end(),
                     [&collator](const auto& a, const auto& b) { return collator.less(a.first, b.first); });
    sorted.keys.push_back(key);
    sorted.groups.emplace_back();
    for (auto& [name, record] : members) sorted.groups.back().push_back(record);
  };
  for (auto& [key, members] : byKey)
    if (key != "#") take(key, members);
  // Taken after the letters, so input initials '#', 'b', 'A' give keys A, B, #.
  if (auto hash = byKey.find("#"); hash != byKey.end()) take("#", hash->second);
  return sorted;
}
