#pragma once

// SVURGroupInfoData: one section of the older in-memory user list: a class,
// a group, or the friends (-2, "我的好友") and family (-1, "我的家人")
// sections, with its members. A plain record; one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "foundation/store/rows/UserInfo.h"

class SVURGroupInfoData {
 public:
  int32_t groupId = 0;
  std::string groupName;
  int32_t quntype = 0;
  std::string groupAvatar;
  std::vector<std::shared_ptr<UserInfo>> memberArray;
};

using SVURGroupInfoList = std::vector<std::shared_ptr<SVURGroupInfoData>>;
