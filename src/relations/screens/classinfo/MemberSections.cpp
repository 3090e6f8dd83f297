/*
 * Groups members by initial, then optionally lifts the user and the admins out in front.
 * headerTitles, indexTitles and sections are parallel vectors, so every insertion or removal is
 * made in all three at the same index. pullOutSelfAndAdmins works on the sections that sort has
 * built and relies on sort having dropped null members.
 */
#include "relations/screens/classinfo/MemberSections.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/runtime/text/Collator.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/screens/classes/SVSortWithPinYin.h"

namespace {

std::string memberSectionName(const SVModelClassMember& member) {
  return member.userName ? rt::stringValue(*member.userName) : std::string();
}

}  // namespace

MemberSections MemberSections::sort(const Members& members) {
  std::map<std::string, Members> byInitial;
  for (const auto& member : members) {
    if (!member) continue;
    const std::string name = memberSectionName(*member);
    auto initial = SVSortWithPinYin::getFirstLetterWithSchool(name);
    // No initial means the member is left out.
    if (!initial) continue;
    std::string key = *initial;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    byInitial[key].push_back(member);
  }
  const rt::Collator collator("");
  auto before = [&](const std::shared_ptr<SVModelClassMember>& a, const std::shared_ptr<SVModelClassMember>& b) {
    return collator.less(memberSectionName(*a), memberSectionName(*b));
  };
  MemberSections sorted;
  auto add = [&](const std::string& key, Members& list) {
    // Stable, so members with equal names keep their input order.
    std::stable_sort(list.begin(), list.end(), before);
    sorted.headerTitles.push_back(key);
    sorted.indexTitles.push_back(key);
    sorted.sections.push_back(std::move(list));
  };
  // The map yields keys in ascending order, where "#" would precede "A"; it is held back and added
  // last.
  for (auto& [key, list] : byInitial) {
    if (key != "#") add(key, list);
  }
  if (auto other = byInitial.find("#"); other != byInitial.end()) add("#", other->second);
  return sorted;
}

void MemberSections::pullOutSelfAndAdmins(const std::string& myUserId) {
  Members self;
  Members admins;
  for (auto& section : sections) {
    Members kept;
    for (auto& member : section) {
      // An empty myUserId matches nobody. If the user's id occurs twice, the first entry moves to
      // self and the second stays in its section, even when marked as admin.
      const bool mine = !myUserId.empty() && member->userId && rt::stringValue(*member->userId) == myUserId;
      if (mine && self.empty()) {
        self.push_back(member);
      } else if (!mine && member->isadmin && rt::intValue(*member->isadmin) != 0) {
        admins.push_back(member);
      } else {
        kept.push_back(member);
      }
    }
    section = std::move(kept);
  }
  // Admins go in first and self after them, both at index 0, so self ends up on top.
  if (!admins.empty()) {
    sections.insert(sections.begin(), std::move(admins));
    headerTitles.insert(headerTitles.begin(), kAdminTitle);
    indexTitles.insert(indexTitles.begin(), kAdminIndex);
  }
  if (!self.empty()) {
    sections.insert(sections.begin(), std::move(self));
    headerTitles.insert(headerTitles.begin(), kSelfTitle);
    indexTitles.insert(indexTitles.begin(), kSelfIndex);
  }
  // Runs backwards so that an erase shifts only entries already visited.
  for (std::size_t i = sections.size(); i-- > 0;) {
    if (!sections[i].empty()) continue;
    sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
    headerTitles.erase(headerTitles.begin() + static_cast<std::ptrdiff_t>(i));
    indexTitles.erase(indexTitles.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
