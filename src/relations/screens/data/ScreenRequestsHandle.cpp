/*
 * Turns a request type into a full URL by picking a fixed path and appending it to the API base
 * URL. The base is asked of RequestHosts on every call rather than kept, so no host is cached
 * here.
 */
#include "relations/screens/data/ScreenRequestsHandle.h"

#include "request/core/RequestHosts.h"

std::optional<std::string> ScreenRequestsHandle::requestURLWithType(std::int32_t type) const {
  const char* path = nullptr;
  switch (type) {
    case kCreateGroup: path = "/v2/groups/create"; break;
    case kSchoolGroups: path = "/v2/groups/get_school_groups"; break;
    case kGroupInfo: path = "/v2/groups/get_group_info"; break;
    case kJoinGroup: path = "/v2/groups/join"; break;
    case kBindFamily: path = "/v2/familys/bind"; break;
    case kAddFriend: path = "/v2/friends/join"; break;
    case kAgreeNotice: path = "/v3/notice/agree"; break;
    case kRefuseNotice: path = "/v3/notice/refuse"; break;
    default: return std::nullopt;
  }
  return RequestHosts::current().apiBaseURL() + path;
}
