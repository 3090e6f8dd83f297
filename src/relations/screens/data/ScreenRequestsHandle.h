#pragma once

// ScreenRequestsHandle: the request table of the relation screens' requests
// on the API host that the contact table does not send yet (its numbers):
// 14 create a group (POST "/v2/groups/create"), 16 the groups of a school by
// page (GET "/v2/groups/get_school_groups"), 21 one group's information (GET
// "/v2/groups/get_group_info"), 23 join a group (GET "/v2/groups/join"), 29
// bind a family member (GET "/v2/familys/bind"), 37 ask for a friend (GET
// "/v2/friends/join"), 53
// and 54 agree to and refuse a relation notice (GET "/v3/notice/agree",
// "/v3/notice/refuse").
// The common query keys are the contact table's.
//
// Used only through its class object; stateless and thread-safe. An unknown
// type gives no URL, so nothing is sent.

#include <cstdint>
#include <optional>
#include <string>

#include "relations/contact/SVURContactRequestHandle.h"

class ScreenRequestsHandle : public SVURContactRequestHandle {
 public:
  static constexpr std::int32_t kCreateGroup = 14;
  static constexpr std::int32_t kSchoolGroups = 16;
  static constexpr std::int32_t kGroupInfo = 21;
  static constexpr std::int32_t kJoinGroup = 23;
  static constexpr std::int32_t kBindFamily = 29;
  static constexpr std::int32_t kAddFriend = 37;
  static constexpr std::int32_t kAgreeNotice = 53;
  static constexpr std::int32_t kRefuseNotice = 54;

  static const SVRequestHandleClass& handleClass() { return classOf<ScreenRequestsHandle>(); }

  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
};
