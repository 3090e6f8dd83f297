#pragma once

// The study desk's built-in entries, in the order the desk creates and
// stores them on a first start: each on the personal page, not removable,
// ordering key 1, no app id. "更多" (the app centre) always stands last.

#include <array>
#include <memory>
#include <vector>

#include "apps/desk/People.h"

namespace desk {

inline constexpr const char* kHomework = "default_buzhizuoye";
inline constexpr const char* kBroadcast = "default_yidongguangbo";
inline constexpr const char* kDiscussion = "default_taolunzu";
inline constexpr const char* kPublicAccount = "default_gongzhonghao";
inline constexpr const char* kMore = "defult_tianjiayingyong";

struct BuiltInEntry {
  const char* appName;
  const char* normalImage;
  const char* indicate;
};

inline constexpr std::array<BuiltInEntry, 5> kBuiltInEntries{{
    {"布置作业", "buzhizuoye@2x.png", kHomework},
    {"移动广播", "yidongguangbo@2x", kBroadcast},
    {"发起讨论组", "app_taolunzu", kDiscussion},
    {"关注公众号", "app_gongzhonghao", kPublicAccount},
    {"更多", "tianjia_img", kMore},
}};

std::shared_ptr<People> builtInPeople(const BuiltInEntry& entry);

// Moves the "更多" entry to the end, the others keeping their order.
void moveMoreToEnd(std::vector<std::shared_ptr<People>>& list);

}  // namespace desk
