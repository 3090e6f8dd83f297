#pragma once

// The group categories, in the order the screens offer them: a category's
// index is what the type grid hands the creation form, its code what the
// server stores as groupType.

#include <array>

struct GroupCategory {
  const char* title;
  int code;
};

inline constexpr std::array<GroupCategory, 9> kGroupCategories{{{"泰思科答疑", 10},
                                                                 {"辅导考试", 5},
                                                                 {"兴趣爱好", 4},
                                                                 {"学习应用", 9},
                                                                 {"资源订阅", 7},
                                                                 {"生活休闲", 8},
                                                                 {"父母交流", 6},
                                                                 {"培训机构", 2},
                                                                 {"校园群", 13}}};
