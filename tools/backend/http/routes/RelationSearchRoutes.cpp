/*
 * Answers the search, lookup, join and leave calls for people, schools, classes and groups out of
 * four in-memory lists. Seeding methods append to the lists; the routes filter them or look up one
 * entry and reply with copies. All routes but the single-class one go through a helper that
 * refuses calls with missing parameters, and the answers that read the lists run inside a wrapper
 * that holds the mutex. Create, join, leave and delete calls store nothing, so later searches are
 * unaffected by them.
 */
#include "tools/backend/http/routes/RelationSearchRoutes.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendClock.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EntryAvatars.h"

namespace backend {

namespace {

using SearchAnswer = std::function<ApiReply(const HttpCall&)>;

// The names of the parameters a call lacks, joined; empty when none.
std::string searchMissing(const HttpCall& http, const std::vector<const char*>& required) {
  // An empty value counts as missing. The answers below dereference their required parameters
  // unchecked and rely on this. A user search with only "page" given yields "userName,pageSize".
  std::string missing;
  for (const char* key : required) {
    const auto value = http.param(key);
    if (!value || value->empty()) missing += std::string(missing.empty() ? "" : ",") + key;
  }
  return missing;
}

// Keeps the entries whose value contains `part`, case-sensitively and in list order. An empty
// `part` is found in any text, so it keeps the whole list.
rt::Json searchMatching(const rt::Json& list, const char* key, const std::string& part) {
  rt::Json out = rt::Json::array();
  for (const auto& entry : list) {
    if (rt::stringValue(entry.value(key, rt::Json())).find(part) != std::string::npos) out.push_back(entry);
  }
  return out;
}

// Page `page` (from 1) of `size` entries; past the end an empty page.
rt::Json searchPage(const rt::Json& list, int page, int size) {
  // Has to come before the subtraction, as page 0 would turn into a huge unsigned offset. It also
  // catches text that is no number, for which atoi gives 0.
  if (page < 1 || size < 1) return rt::Json::array();
  rt::Json out = rt::Json::array();
  // Page 2 of size 10 starts at index 10 and ends before 20. Both factors are widened first, so
  // the product is not computed in int.
  const std::size_t from = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size);
  for (std::size_t i = from; i < list.size() && i < from + static_cast<std::size_t>(size); ++i) out.push_back(list[i]);
  return out;
}

}  // namespace

std::shared_ptr<RelationSearchRoutes> RelationSearchRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<RelationSearchRoutes>();
  routes->data_ = backend.sharedData();
  // Registers a route that checks its parameters before the answer runs. `required` keeps bare
  // pointers, so the names must be string literals or otherwise outlive the routes. The answer is
  // given the HTTP call without the user, so replies do not depend on who asks.
  auto add = [&backend](const char* method, const char* path, std::vector<const char*> required, SearchAnswer answer) {
    backend.addApiRoute(method, path, [required, answer](ApiCall& call) {
      const std::string missing = searchMissing(call.http, required);
      if (!missing.empty()) return ApiReply::failure(kErrcodeBadRequest, "missing " + missing);
      return answer(call.http);
    });
  };
  // For calls that are merely acknowledged: once the parameters are there, the reply is a plain
  // success.
  auto empty = [](const HttpCall&) { return ApiReply::ok(); };
  // The route table holds the routes: a seeder may drop its handle once the
  // routes are filled, and they still answer.
  std::shared_ptr<RelationSearchRoutes> held = routes;
  // Wraps an answer so that the mutex is held until its reply is built. Such an answer must not
  // call the add methods or setServerNotFoundReplies, which lock the same non-recursive mutex;
  // find and notFound take no lock and are meant to be called from here.
  auto locked = [held](auto fn) {
    return [held, fn](const HttpCall& http) {
      auto& self = held;
      std::lock_guard<std::mutex> guard(self->mutex_);
      return fn(*self, http);
    };
  };

  add("GET", "/v2/search/user/may_know", {}, locked([](RelationSearchRoutes& r, const HttpCall&) { return ApiReply::ok(r.people_); }));
  add("GET", "/v2/search/user", {"userName", "page", "pageSize"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        // Filtering comes first, so pages count matches and not people.
        return ApiReply::ok(searchPage(searchMatching(r.people_, "userName", *http.param("userName")),
                                       std::atoi(http.param("page")->c_str()),
                                       std::atoi(http.param("pageSize")->c_str())));
      }));
  add("GET", "/user/info", {"userId"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        rt::Json person = r.find(r.people_, "userId", *http.param("userId"));
        return person.is_null() ? r.notFound("no such user", "用户不存在") : ApiReply::ok(person);
      }));
  add("GET", "/v2/friends/members/join", {"frienduserId", "verifymsg", "answer"}, empty);
  add("GET", "/v2/search/school", {"areaCode"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        // "wd" is optional, and without it all schools are returned. "areaCode" must be present
        // but does not narrow the result.
        return ApiReply::ok(searchMatching(r.schools_, "schoolName", http.param("wd").value_or("")));
      }));
  add("GET", "/v2/classes", {"schoolId", "grade", "period"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        return ApiReply::ok(searchMatching(r.classes_, "schoolId", *http.param("schoolId")));
      }));
  add("GET", "/v2/familys/apply", {"familyUserId"}, empty);
  // The relation search names the class "classId", the contact table "classid".
  backend.addApiRoute("GET", "/v2/classes/single", [held](ApiCall& call) {
    auto id = call.http.param("classId");
    if (!id || id->empty()) id = call.http.param("classid");
    if (!id || id->empty()) return ApiReply::failure(kErrcodeBadRequest, "missing classId");
    auto& self = held;
    std::lock_guard<std::mutex> guard(self->mutex_);
    rt::Json info = self->find(self->classes_, "classId", *id);
    return info.is_null() ? self->notFound("no such class", "班级不存在") : ApiReply::ok(info);
  });
  add("GET", "/v2/groups/campusgroups", {"schoolId"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        return ApiReply::ok(searchMatching(r.groups_, "schoolId", *http.param("schoolId")));
      }));
  add("GET", "/v2/groups/search", {"search"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        return ApiReply::ok(searchMatching(r.groups_, "groupName", *http.param("search")));
      }));
  // Needs no lock, as it touches no shared state. The id is the same for each created group, and
  // the group is not added to groups_, so looking up 9300 finds only a group seeded under that id.
  add("POST", "/v2/groups/create", {"groupName"}, [](const HttpCall& http) {
    return ApiReply::ok({{"QrCode", "qr://group/9300"},
                         {"GroupClassName", *http.param("groupName")},
                         {"ID", 9300},
                         {"GroupEntity", {{"GID", 9300}, {"GroupSize", 200}}}});
  });
  // Lists all seeded people as plain members, whichever group is asked for, and passes on just
  // their id and name.
  add("POST", "/v2/groups/members", {"groupId"}, locked([](RelationSearchRoutes& r, const HttpCall&) {
        rt::Json members = rt::Json::array();
        for (const auto& person : r.people_) {
          members.push_back({{"userId", person.value("userId", rt::Json())}, {"userName", person.value("userName", rt::Json())}, {"isadmin", 0}});
        }
        return ApiReply::ok(members);
      }));
  add("GET", "/v2/groups/members/join", {"groupId"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        rt::Json group = r.find(r.groups_, "groupId", *http.param("groupId"));
        // Fails directly instead of through notFound, so setServerNotFoundReplies does not change
        // this reply.
        if (group.is_null()) return ApiReply::failure(kErrcodeBadRequest, "no such group");
        return ApiReply::ok({{"gId", rt::longLongValue(group["groupId"])}, {"gType", 1}, {"gName", group["groupName"]}});
      }));
  for (const char* path : {"/v2/groups/destroy", "/v2/groups/members/quit"}) add("GET", path, {"groupId"}, empty);
  add("GET", "/v2/groups/single", {"groupId"}, locked([](RelationSearchRoutes& r, const HttpCall& http) {
        rt::Json group = r.find(r.groups_, "groupId", *http.param("groupId"));
        if (group.is_null()) return r.notFound("no such group", "群不存在");
        // The group goes out under class field names: its "groupId" as "classId" and its
        // "groupName" as "className". A group seeded without an owner gets "1".
        rt::Json reply{{"classId", group["groupId"]}, {"className", group["groupName"]},
                       {"owner", group.value("owner", rt::Json("1"))}};
        for (const char* key : {"classAvatar", "ownerName", "memberCount", "qunType"}) {
          // Fields the group lacks are left out of the reply rather than sent as null.
          if (group.contains(key)) reply[key] = group[key];
        }
        return ApiReply::ok(reply);
      }));
  add("GET", "/v2/classes/members/quit", {"classId"}, empty);
  add("GET", "/v2/classes/members/join", {"classId", "userrole"}, empty);
  add("GET", "/v2/friends/delete", {"frienduserId"}, empty);
  add("GET", "/v2/familys/delete", {"familyUserId"}, empty);
  return routes;
}

// Appends without looking for duplicates; with two entries of the same id, find returns the one
// added first. Seed through the handle from install(), which has data_ set.
void RelationSearchRoutes::addPerson(rt::Json person) {
  EntryAvatars::fill(data_, person, EntryKind::Person);
  std::lock_guard<std::mutex> guard(mutex_);
  people_.push_back(std::move(person));
}

void RelationSearchRoutes::addSchool(rt::Json school) {
  std::lock_guard<std::mutex> guard(mutex_);
  schools_.push_back(std::move(school));
}

void RelationSearchRoutes::addClass(rt::Json info) {
  EntryAvatars::fill(data_, info, EntryKind::Class);
  // The service dates a class by its creation, in milliseconds; a class
  // seeded without one was made now.
  if (info.is_object() && !info.contains("createDate")) info["createDate"] = BackendClock::nowMillis();
  std::lock_guard<std::mutex> guard(mutex_);
  classes_.push_back(std::move(info));
}

void RelationSearchRoutes::addGroup(rt::Json group) {
  EntryAvatars::fill(data_, group, EntryKind::Group);
  std::lock_guard<std::mutex> guard(mutex_);
  groups_.push_back(std::move(group));
}

// Switches the error for the user, single-class and single-group lookups, also for routes already
// installed, since notFound reads the flag on each call.
void RelationSearchRoutes::setServerNotFoundReplies(bool server) {
  std::lock_guard<std::mutex> guard(mutex_);
  serverNotFoundReplies_ = server;
}

// Reads the flag without locking, so the caller must already hold mutex_.
ApiReply RelationSearchRoutes::notFound(const std::string& plain, const std::string& server) const {
  return serverNotFoundReplies_ ? ApiReply::failure(kErrcodeNotFoundOnServer, server)
                                : ApiReply::failure(kErrcodeBadRequest, plain);
}

// Compares the whole value as text, unlike the substring search above, and returns a copy of the
// first match, so callers can change it freely. Null means no match, and callers test for it
// before using fields. The caller holds the lock.
rt::Json RelationSearchRoutes::find(const rt::Json& list, const char* key, const std::string& value) const {
  for (const auto& entry : list) {
    if (rt::stringValue(entry.value(key, rt::Json())) == value) return entry;
  }
  return nullptr;
}

}  // namespace backend
