#include "relations/search/SVURMemberDataModel.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cctype>

#include "foundation/helpers/NSStringExtension.h"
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
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Compares names as a Chinese reader orders them; byte order when the
// collator cannot be had.
class MemberCollator {
 public:
  MemberCollator() {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("zh", &status);
    if (U_FAILURE(status) && collator_) {
      ucol_close(collator_);
      collator_ = nullptr;
    }
  }
  ~MemberCollator() {
    if (collator_) ucol_close(collator_);
  }
  MemberCollator(const MemberCollator&) = delete;
  MemberCollator& operator=(const MemberCollator&) = delete;

  bool less(const std::string& a, const std::string& b) const {
    if (!collator_) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                     static_cast<int32_t>(b.size()), &status);
    return U_SUCCESS(status) ? result == UCOL_LESS : a < b;
  }

 private:
  UCollator* collator_ = nullptr;
};

}  // namespace

SVURMemberDataModels::Sections SVURMemberDataModels::sort() const {
  using Member = std::shared_ptr<SVURMemberDataModel>;
  std::vector<std::pair<std::string, Member>> lettered;  // upper-case letter, member
  for (const auto& item : items_) {
    auto member = std::dynamic_pointer_cast<SVURMemberDataModel>(item);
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
  if (auto hash = std::find(out.titles.begin(), out.titles.end(), "#"); hash != out.titles.end()) {
    out.titles.erase(hash);
    out.titles.push_back("#");
  }
  const MemberCollator collator;
  for (const auto& title : out.titles) {
    std::vector<Member> section;
    for (const auto& [letter, member] : lettered) {
      if (letter == title) section.push_back(member);
    }
    std::stable_sort(section.begin(), section.end(), [&](const Member& a, const Member& b) {
      return collator.less(rt::stringValue(*a->userName), rt::stringValue(*b->userName));
    });
    out.sections.push_back(std::move(section));
  }
  return out;
}
