#pragma once

// MemberSections: the sections of a class or group member list. `sort` puts
// the members under the upper-case initials of their names (the pinyin
// initial of a Chinese first character, a Latin letter itself, "#" for
// anything else; "#" last), each section ordered by name with the collator;
// members without a name are left out. `pullOutSelfAndAdmins` (groups only)
// moves the user's first entry into a section "自己" (index "自") and every
// other member whose isadmin is not 0 into "管理员" ("管"), placed first in
// that order, and drops the sections left empty.
//
// A plain value; any thread.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/me/SVModelMember.h"

struct MemberSections {
  using Members = std::vector<std::shared_ptr<SVModelClassMember>>;

  static constexpr const char* kSelfTitle = "自己";
  static constexpr const char* kSelfIndex = "自";
  static constexpr const char* kAdminTitle = "管理员";
  static constexpr const char* kAdminIndex = "管";

  static MemberSections sort(const Members& members);
  void pullOutSelfAndAdmins(const std::string& myUserId);

  std::vector<std::string> headerTitles;
  std::vector<std::string> indexTitles;
  std::vector<Members> sections;
};
