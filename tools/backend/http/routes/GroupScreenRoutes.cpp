/*
 * Answers the group, notice, family and friend routes from an in-memory list of groups. install()
 * wraps each handler so that required parameters are checked first and the handler then runs under
 * the store's mutex. Groups enter the list through the create route or addGroup(), and the list,
 * info and join routes read them back. The setters switch the join and notice replies to failures
 * or change what the create reply shows.
 */
#include "tools/backend/http/routes/GroupScreenRoutes.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {

namespace {

// The first required parameter a call lacks, or "".
std::string groupScreenMissing(const HttpCall& http, const std::vector<const char*>& required) {
  // An empty value counts as missing, and the order of the list decides which name is reported
  // when several are lacking.
  for (const char* key : required) {
    const auto value = http.param(key);
    if (!value || value->empty()) return key;
  }
  return {};
}

}  // namespace

std::shared_ptr<GroupScreenRoutes> GroupScreenRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<GroupScreenRoutes>();
  // The route table holds the routes: a seeder may drop its handle once the
  // routes are filled, and they still answer.
  std::shared_ptr<GroupScreenRoutes> held = routes;
  using Answer = std::function<ApiReply(GroupScreenRoutes&, ApiCall&)>;
  auto add = [&backend, held](const char* method, const char* path, std::vector<const char*> required, Answer answer) {
    backend.addApiRoute(method, path, [held, required, answer](ApiCall& call) {
      const std::string missing = groupScreenMissing(call.http, required);
      if (!missing.empty()) return ApiReply::failure(400, "missing " + missing);
      auto& self = held;
      // Held for the whole handler, so handlers touch the fields directly and must not call
      // addGroup() or the setters, which lock the same mutex and would deadlock.
      std::lock_guard<std::mutex> guard(self->mutex_);
      return answer(*self, call);
    });
  };

  add("POST", "/v2/groups/create", {"groupName"}, [](GroupScreenRoutes& r, ApiCall& call) {
    rt::Json group{{"groupId", std::to_string(r.nextGroupId_++)},
                   {"groupName", call.http.param("groupName").value_or("")},
                   {"groupDesc", call.http.param("groupDesc").value_or("")},
                   {"groupType", call.http.param("groupType").value_or("")},
                   {"schoolId", call.http.param("schoolId").value_or("0")},
                   {"groupVerify", call.http.param("groupVerify").value_or("2")},
                   {"creatorId", call.user ? std::to_string(call.user->userId) : std::string()},
                   {"groupAvatar", r.avatarOnCreate_ ? kCreatedAvatar : ""},
                   {"count", 1}};
    // The stored group has the avatar in any case, while the reply shows it only with
    // avatarOnCreate_ set. A client given "" can still find it through get_group_info.
    rt::Json stored = group;
    stored["groupAvatar"] = kCreatedAvatar;
    r.groups_.push_back(stored);
    return ApiReply::ok(group);
  });
  add("GET", "/v2/groups/get_school_groups", {"schoolId", "page", "pageSize"}, [](GroupScreenRoutes& r, ApiCall& call) {
    const std::string school = call.http.param("schoolId").value_or("");
    const int page = std::max(1, rt::intValue(rt::Json(call.http.param("page").value_or("1"))));
    const int size = std::max(1, rt::intValue(rt::Json(call.http.param("pageSize").value_or("10"))));
    rt::Json all = rt::Json::array();
    for (const auto& group : r.groups_) {
      if (rt::stringValue(group.value("schoolId", rt::Json())) == school) all.push_back(group);
    }
    rt::Json out = rt::Json::array();
    // Pages count from 1, and smaller values are raised to 1: page 2 with pageSize 10 starts at
    // index 10 and ends before 20. A page past the end gives an empty array.
    const std::size_t from = static_cast<std::size_t>((page - 1) * size);
    for (std::size_t i = from; i < all.size() && i < from + static_cast<std::size_t>(size); ++i) out.push_back(all[i]);
    return ApiReply::ok(out);
  });
  add("GET", "/v2/groups/get_group_info", {"groupId"}, [](GroupScreenRoutes& r, ApiCall& call) {
    rt::Json group = r.groupWithId(call.http.param("groupId").value_or(""));
    return group.is_null() ? ApiReply::failure(404, "群不存在") : ApiReply::ok(group);
  });
  add("GET", "/v2/groups/join", {"groupId", "userId"}, [](GroupScreenRoutes& r, ApiCall& call) {
    // A set failure wins even over an unknown group. On success the group comes back as stored; no
    // member is added and its count stays the same.
    if (r.joinFailure_) return ApiReply::failure(r.joinFailure_, "加群失败");
    rt::Json group = r.groupWithId(call.http.param("groupId").value_or(""));
    return group.is_null() ? ApiReply::failure(404, "群不存在") : ApiReply::ok(group);
  });
  for (const char* path : {"/v3/notice/agree", "/v3/notice/refuse"}) {
    add("GET", path, {"noticeId"}, [](GroupScreenRoutes& r, ApiCall&) {
      // Both paths share one failure code, where 0 means success. The noticeId has to be given but
      // is not looked up.
      return r.noticeFailure_ ? ApiReply::failure(r.noticeFailure_, "已处理") : ApiReply::ok();
    });
  }
  add("GET", "/v2/familys/bind", {"userId", "relationRole"}, [](GroupScreenRoutes&, ApiCall&) { return ApiReply::ok(); });
  add("GET", "/v2/friends/join", {"userId"}, [](GroupScreenRoutes&, ApiCall&) { return ApiReply::ok(); });
  return routes;
}

// Takes no lock, since the handlers calling it already hold mutex_. Answers a copy of the first
// match, or JSON null.
rt::Json GroupScreenRoutes::groupWithId(const std::string& groupId) const {
  for (const auto& group : groups_) {
    if (rt::stringValue(group.value("groupId", rt::Json())) == groupId) return group;
  }
  return nullptr;
}

// The group is stored as given, without an id being assigned, so it needs its own groupId and
// schoolId for the routes to find it.
void GroupScreenRoutes::addGroup(rt::Json group) {
  std::lock_guard<std::mutex> guard(mutex_);
  groups_.push_back(std::move(group));
}

// Stays in force for later joins until set again; 0 restores success.
void GroupScreenRoutes::setJoinFailure(long errcode) {
  std::lock_guard<std::mutex> guard(mutex_);
  joinFailure_ = errcode;
}

void GroupScreenRoutes::setNoticeFailure(long errcode) {
  std::lock_guard<std::mutex> guard(mutex_);
  noticeFailure_ = errcode;
}

// Affects the create reply alone, not the stored group.
void GroupScreenRoutes::setAvatarOnCreate(bool avatar) {
  std::lock_guard<std::mutex> guard(mutex_);
  avatarOnCreate_ = avatar;
}

}  // namespace backend
