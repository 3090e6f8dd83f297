/*
 * Binds a member's JSON keys to its fields and splits a member list into lettered sections. sort()
 * first pairs each usable member with an upper-case letter, then derives the ordered, distinct
 * titles from those pairs, and last collects and sorts one section per title. items_ keeps its
 * order; the sections share the same member objects.
 */
#include "relations/search/SVURMemberDataModel.h"

#include <algorithm>
#include <cctype>

#include "foundation/helpers/NSStringExtension.h"
#include "platform/runtime/text/Collator.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"

const std::vector<FieldKey<SVURMemberDataModel>>& SVURMemberDataModel::keyTable() {
  static const std::vector<FieldKey<SVURMemberDataModel>> table{
      {"avatar", &SVURMemberDataModel::avatar},
      {"isadmin", &SVURMemberDataModel::isadmin},
      {"userId", &SVURMemberDataModel::userId},
      {"userName", &SVURMemberDataModel::userName},
  };
  return table;
}

namespace {

std::string memberUpper(std::string text) {
  // std::toupper is undefined for negative values, which bytes of non-ASCII text can be when char
  // is signed, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

SVURMemberDataModels::Sections SVURMemberDataModels::sort() const {
  using Member = std::shared_ptr<SVURMemberDataModel>;
  std::vector<std::pair<std::string, Member>> lettered;  // upper-case letter, member
  for (const auto& item : items_) {
    auto member = std::dynamic_pointer_cast<SVURMemberDataModel>(item);
    // The name comparison further down dereferences userName unchecked, so members without one
    // must be dropped here.
    if (!member || !member->userName) continue;
    const auto letter = NSStringExtension::getFirstCharacter(rt::stringValue(*member->userName));
    if (!letter) continue;
    lettered.emplace_back(memberUpper(*letter), member);
  }
  Sections out;
  for (const auto& [letter, member] : lettered) {
    if (std::find(out.titles.begin(), out.titles.end(), letter) == out.titles.end()) out.titles.push_back(letter);
  }
  std::sort(out.titles.begin(), out.titles.end(),
            [](const std::string& a, const std::string& b) { return rt::caseInsensitiveCompare(a, b) < 0; });
  // "#" sorts before the letters in ASCII, so it is moved: "#", "A", "B" becomes "A", "B", "#".
  if (auto hash = std::find(out.titles.begin(), out.titles.end(), "#"); hash != out.titles.end()) {
    out.titles.erase(hash);
    out.titles.push_back("#");
  }
  // Names as a Chinese reader orders them.
  const rt::Collator collator("zh");
  for (const auto& title : out.titles) {
    std::vector<Member> section;
    for (const auto& [letter, member] : lettered) {
      if (letter == title) section.push_back(member);
    }
    std::stable_sort(section.begin(), section.end(), [&](const Member& a, const Member& b) {
      return collator.less(rt::stringValue(*a->userName), rt::stringValue(*b->userName));
    });
    // Pushed in title order, so sections[i] belongs to titles[i]. Each title came from a member,
    // so no section is empty.
    out.sections.push_back(std::move(section));
  }
  return out;
}
