#pragma once

// GroupRequestsHandle: the request table of the group screens' requests on
// the API host (the contact table's numbers): 14 create a group (POST
// "/v2/groups/create"), 16 the groups of a school by page (GET
// "/v2/groups/get_school_groups"), 21 one group's information (GET
// "/v2/groups/get_group_info"), 23 join a group (GET "/v2/groups/join").
// The common query keys are the contact table's.
//
// Used only through its class object; stateless and thread-safe. An unknown
// type gives no URL, so nothing is sent.

#include <cstdint>
#include <optional>
#include <string>

#include "relations/contact/SVURContactRequestHandle.h"

class GroupRequestsHandle : public SVURContactRequestHandle {
 public:
  static constexpr std::int32_t kCreateGroup = 14;
  static constexpr std::int32_t kSchoolGroups = 16;
  static constexpr std::int32_t kGroupInfo = 21;
  static constexpr std::int32_t kJoinGroup = 23;

  static const SVRequestHandleClass& handleClass() { return classOf<GroupRequestsHandle>(); }

  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
};
