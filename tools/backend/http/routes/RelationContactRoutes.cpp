/*
 * Registers the contact calls: groups, family, friends, public accounts, discussions and notices.
 * Each goes through one local helper, which refuses a call that lacks a required parameter, then
 * takes the relation routes' mutex and runs the answer. The answers work directly on the state of
 * RelationRoutes: a world per user for the lists a user owns, and shared maps for the rest. Some
 * calls are only acknowledged and change nothing.
 */
#include "tools/backend/http/routes/RelationContactRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace backend {

namespace {

// The names of the parameters a call lacks, joined; empty when none.
std::string contactMissing(const HttpCall& http, const std::vector<const char*>& required) {
  std::string missing;
  for (const char* key : required) {
    const auto value = http.param(key);
    // An empty value counts as missing, so an answer may dereference its required parameters
    // without a check. A join lacking both gives "groupId,userId".
    if (!value || value->empty()) missing += std::string(missing.empty() ? "" : ",") + key;
  }
  return missing;
}

// The entry of `list` whose `key` reads `id`; nullptr when none.
rt::Json* contactEntry(rt::Json& list, const char* key, const std::string& id) {
  // The pointer leads into the list itself, so writing through it changes the stored entry. It
  // holds only while the lock is held and the list is not changed. The first match wins.
  for (auto& entry : list) {
    if (rt::stringValue(entry.value(key, rt::Json())) == id) return &entry;
  }
  return nullptr;
}

std::vector<std::string> contactIds(const std::string& joined) {
  std::vector<std::string> ids;
  std::stringstream in(joined);
  // Empty pieces are dropped, so "12,,7," gives "12" and "7". Spaces and repeats are kept.
  for (std::string id; std::getline(in, id, ',');) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

// A new discussion member as the service lists one: under the person's name,
// or the id when the service knows no such user.
rt::Json discussionMember(const BackendData& data, const std::string& id) {
  // atoll reads text that is no number as 0. When no user or no real name is found, the id stands
  // in for the name.
  const auto user = data.user(std::atoll(id.c_str()));
  const std::string name = user && !user->realName.empty() ? user->realName : id;
  return rt::Json{{"userId", id}, {"userName", name}, {"role", "1"}};
}

}  // namespace

// The handlers copy `relations`, so the relation routes live as long as these calls are served.
// `backend` is used by reference only during the installation.
void RelationContactRoutes::install(HttpBackend& backend, std::shared_ptr<RelationRoutes> relations) {
  using Answer = std::function<ApiReply(RelationRoutes&, ApiCall&)>;
  // Every answer runs under the relation routes' lock.
  auto add = [&backend, relations](const char* method, const char* path, std::vector<const char*> required,
                                   Answer answer) {
    backend.addApiRoute(method, path, [relations, required, answer](ApiCall& call) {
      // Checked before locking, as it reads nothing but the call.
      const std::string missing = contactMissing(call.http, required);
      if (!missing.empty()) return ApiReply::failure(kErrcodeBadRequest, "missing " + missing);
      // The mutex is not recursive: an answer that locked it again would deadlock.
      std::lock_guard<std::mutex> guard(relations->mutex_);
      return answer(*relations, call);
    });
  };
  // For calls that are acknowledged without changing any state, so later lists look the same.
  auto ok = [](RelationRoutes&, ApiCall&) { return ApiReply::ok(); };
  auto list = [](rt::Json RelationRoutes::World::*member) {
    // The member pointer lets one handler serve different lists. operator[] makes a world for a
    // user who has none yet.
    return [member](RelationRoutes& r, ApiCall& call) { return ApiReply::ok(r.worlds_[call.user->userId].*member); };
  };
  auto group = [](RelationRoutes& r, ApiCall& call) {
    // Searches the worlds of every user, because a caller may ask about a group that is not in
    // their own.
    for (auto& [owner, world] : r.worlds_) {
      if (rt::Json* found = contactEntry(world.groups, "groupId", *call.http.param("groupId"))) {
        return ApiReply::ok(*found);
      }
    }
    return ApiReply::failure(kErrcodeBadRequest, "no such group");
  };
  // The user's discussion named by "groupId", or nothing.
  auto discussion = [](RelationRoutes& r, ApiCall& call) {
    // Looks only in the caller's own world, so someone else's discussion counts as unknown.
    return contactEntry(r.worlds_[call.user->userId].discussions, "groupId", *call.http.param("groupId"));
  };

  add("POST", "/v2/user/search/mobile", {}, [](RelationRoutes&, ApiCall& call) {
    return ApiReply::ok({{"mobile", call.user->profile.value("mobile", rt::Json(""))}});
  });
  add("POST", "/v2/user/getmobiles", {"mobile"}, [](RelationRoutes& r, ApiCall& call) {
    // The phone book's lookup asks many numbers (or one the phone-book
    // registry knows): every registered user among them, as a list in "data".
    // The contact table's own lookup asks one number of the caller's.
    const std::string asked = *call.http.param("mobile");
    const auto numbers = contactIds(asked);
    // "5551,5552" goes to the phone book for its comma, and so does "5551," with one number. A
    // lone "5551" goes there only if registered.
    const bool phoneBook = asked.find(',') != std::string::npos ||
                           std::any_of(numbers.begin(), numbers.end(), [&r](const std::string& mobile) {
                             return r.registeredMobiles_.count(mobile) > 0;
                           });
    if (phoneBook) {
      rt::Json found = rt::Json::array();
      for (const auto& mobile : numbers) {
        auto known = r.registeredMobiles_.find(mobile);
        // Unknown numbers are left out without an error, so the list may be shorter than the
        // question, or empty.
        if (known != r.registeredMobiles_.end()) found.push_back(known->second);
      }
      return ApiReply::ok(found);
    }
    // Both sides are compared as Json, so the profile's mobile must be stored as a string to
    // match.
    if (call.user->profile.value("mobile", rt::Json("")) != rt::Json(*call.http.param("mobile"))) {
      return ApiReply::failure(kErrcodeBadRequest, "nobody holds that number");
    }
    return ApiReply::ok(call.user->profile);
  });
  add("GET", "/friendscircle/getusernewmsg", {"userID"}, [](RelationRoutes& r, ApiCall& call) {
    auto found = r.newestPosts_.find(*call.http.param("userID"));
    // One newest post is kept per user, so the count is 0 or 1, and "items" is there only with a
    // post.
    if (found == r.newestPosts_.end()) return ApiReply::ok({{"count", 0}});
    return ApiReply::ok({{"count", 1}, {"items", rt::Json::array({{{"content", found->second}}})}});
  });
  add("GET", "/v2/albums", {"userId"}, [](RelationRoutes& r, ApiCall& call) {
    auto found = r.albums_.find(*call.http.param("userId"));
    // The shape differs: a user without albums gets a bare empty array, others an object holding
    // "albumList".
    if (found == r.albums_.end()) return ApiReply::ok(rt::Json::array());
    return ApiReply::ok({{"albumList", found->second}});
  });
  add("GET", "/v2/classes/refresh_members", {"modifyTime", "classid"}, [](RelationRoutes& r, ApiCall& call) {
    auto found = r.classMembers_.find(*call.http.param("classid"));
    // "modifyTime" must be given but filters nothing: the whole member list comes back each time.
    return ApiReply::ok(found == r.classMembers_.end() ? rt::Json::array() : found->second);
  });
  // In these three calls too, the page and time values need only be present. The caller's full
  // list is the answer whatever they say.
  add("GET", "/v2/groups/get_school_groups", {"schoolId", "page", "pageSize"}, list(&RelationRoutes::World::groups));
  add("GET", "/v2/groups/refresh_my_groups", {"modifyTime"}, list(&RelationRoutes::World::groups));
  add("GET", "/v2/familys/refresh_my_familys", {"modifyTime"}, list(&RelationRoutes::World::family));
  add("GET", "/v2/groups/is_join", {"groupId"}, group);
  // Joining answers the group's entry, just as is_join does, and adds the caller to no list.
  add("GET", "/v2/groups/join", {"groupId", "userId"}, group);
  add("GET", "/v2/groups/quit", {"groupId"}, ok);
  add("GET", "/v2/groups/set_info", {"groupId", "groupName"}, [](RelationRoutes& r, ApiCall& call) {
    // Unlike the lookup above, renaming reaches only the caller's own groups. The entry is changed
    // in place, so the next list shows the new name.
    rt::Json* found = contactEntry(r.worlds_[call.user->userId].groups, "groupId", *call.http.param("groupId"));
    if (!found) return ApiReply::failure(kErrcodeBadRequest, "no such group");
    (*found)["groupName"] = *call.http.param("groupName");
    return ApiReply::ok();
  });
  add("GET", "/v2/familys/bind", {"relationRole"}, ok);
  add("GET", "/v2/familys/del", {"userId"}, ok);
  // This call and the next find nobody: the answer is an empty list whatever is asked.
  add("GET", "/v2/friends/get_may_know", {}, [](RelationRoutes&, ApiCall&) { return ApiReply::ok(rt::Json::array()); });
  add("GET", "/v2/user/get_user", {"userName"},
      [](RelationRoutes&, ApiCall&) { return ApiReply::ok(rt::Json::array()); });
  add("GET", "/v2/friend/is_join", {"userId"}, ok);
  add("GET", "/v2/friends/join", {}, ok);
  add("GET", "/v2/friends/del", {"userId"}, [](RelationRoutes& r, ApiCall& call) {
    auto& friends = r.worlds_[call.user->userId].friends;
    const std::string id = *call.http.param("userId");
    const auto before = friends.size();
    // remove_if does not say whether it found anything, so the sizes before and after tell an
    // unknown friend from a removed one. Only the caller's side of the friendship goes.
    friends.erase(std::remove_if(friends.begin(), friends.end(),
                                 [&](const RelationRoutes::Friend& known) {
                                   return rt::stringValue(known.entry.value("userId", rt::Json())) == id;
                                 }),
                  friends.end());
    return friends.size() == before ? ApiReply::failure(kErrcodeBadRequest, "no such friend") : ApiReply::ok();
  });
  add("GET", "/v2/publicnum/refresh", {"type", "modifyTime"}, [](RelationRoutes& r, ApiCall& call) {
    // atoi turns a type that is no number into 0, and a type without accounts answers an empty
    // list.
    auto found = r.publics_.find(std::atoi(call.http.param("type")->c_str()));
    return ApiReply::ok(found == r.publics_.end() ? rt::Json::array() : found->second);
  });
  add("GET", "/v2/publicnum/get_info", {"publicId"}, [](RelationRoutes& r, ApiCall& call) {
    // The call names no type, so the accounts of every type are searched.
    for (auto& [type, accounts] : r.publics_) {
      if (rt::Json* found = contactEntry(accounts, "publicId", *call.http.param("publicId"))) {
        return ApiReply::ok(*found);
      }
    }
    return ApiReply::failure(kErrcodeBadRequest, "no such account");
  });
  add("GET", "/v2/publicnum/search", {"type", "page", "pagesize"}, [](RelationRoutes& r, ApiCall& call) {
    // "KeyWord" is optional: the empty word is found in any name, so leaving it out lists all
    // accounts. Otherwise "new" matches "school news" but not "News", as case counts. Page values
    // do not cut the result.
    const std::string word = call.http.param("KeyWord").value_or("");
    rt::Json found = rt::Json::array();
    for (auto& [type, accounts] : r.publics_) {
      for (const auto& account : accounts) {
        if (rt::stringValue(account.value("publicName", rt::Json())).find(word) != std::string::npos) {
          found.push_back(account);
        }
      }
    }
    return ApiReply::ok(found);
  });
  add("GET", "/v2/publicnum/del_follow", {"publicId"}, ok);
  add("GET", "/v2/publicnum/add_follow", {"publicId"}, ok);

  add("POST", "/v2/discu/create", {"userIds"}, [](RelationRoutes& r, ApiCall& call) {
    // The counter is raised first, so from 0 the id is 9901. It is not lowered when a discussion
    // is quit, which keeps old ids from coming back.
    const std::string id = std::to_string(9900 + ++r.discussionsMade_);
    // The creator leads the list with role "3"; the invited members get "1" from
    // discussionMember().
    rt::Json members = rt::Json::array({{{"userId", call.user->userId}, {"userName", call.user->realName},
                                         {"role", "3"}}});
    for (const auto& member : contactIds(*call.http.param("userIds"))) {
      members.push_back(discussionMember(call.data, member));
    }
    // Must be built before `members` is moved away below, because the count is read from it.
    rt::Json record{{"groupId", id}, {"groupName", "讨论组"}, {"creatorId", call.user->userId},
                    {"creatorName", call.user->realName}, {"count", members.size()}};
    // The record goes into the creator's world only, while the members are kept apart under the
    // discussion's id.
    r.worlds_[call.user->userId].discussions.push_back(record);
    r.discussionMembers_[id] = std::move(members);
    return ApiReply::ok(record);
  });
  add("POST", "/v2/discu/add", {"userIds", "groupId"}, [discussion](RelationRoutes& r, ApiCall& call) {
    // Checked first, because the operator[] below would otherwise create a member list for an
    // unknown id.
    if (!discussion(r, call)) return ApiReply::failure(kErrcodeBadRequest, "no such discussion");
    auto& members = r.discussionMembers_[*call.http.param("groupId")];
    for (const auto& member : contactIds(*call.http.param("userIds"))) {
      members.push_back(discussionMember(call.data, member));
    }
    return ApiReply::ok();
  });
  add("POST", "/v2/discu/del", {"userId", "groupId"}, [discussion](RelationRoutes& r, ApiCall& call) {
    if (!discussion(r, call)) return ApiReply::failure(kErrcodeBadRequest, "no such discussion");
    auto& members = r.discussionMembers_[*call.http.param("groupId")];
    const std::string id = *call.http.param("userId");
    // The remaining members are copied to a new array, as erasing would upset the running loop:
    // removing 6 from 5, 6, 7 leaves 5, 7. An id that is not a member still gets an ok.
    rt::Json kept = rt::Json::array();
    for (const auto& member : members) {
      if (rt::stringValue(member.value("userId", rt::Json())) != id) kept.push_back(member);
    }
    members = std::move(kept);
    return ApiReply::ok();
  });
  add("POST", "/v2/discu/quit", {"groupId"}, [discussion](RelationRoutes& r, ApiCall& call) {
    if (!discussion(r, call)) return ApiReply::failure(kErrcodeBadRequest, "no such discussion");
    // Only the caller's record goes; the member list stays. Afterwards the add, del and set_info
    // calls refuse this id for the caller.
    auto& list = r.worlds_[call.user->userId].discussions;
    const std::string id = *call.http.param("groupId");
    rt::Json kept = rt::Json::array();
    for (const auto& entry : list) {
      if (rt::stringValue(entry.value("groupId", rt::Json())) != id) kept.push_back(entry);
    }
    list = std::move(kept);
    return ApiReply::ok();
  });
  add("GET", "/v2/discu/set_info", {"groupId", "groupName"}, [discussion](RelationRoutes& r, ApiCall& call) {
    // The pointer leads to the stored record, so the new name lasts.
    rt::Json* found = discussion(r, call);
    if (!found) return ApiReply::failure(kErrcodeBadRequest, "no such discussion");
    (*found)["groupName"] = *call.http.param("groupName");
    return ApiReply::ok();
  });
  // Either decision is accepted for any notice id, and nothing is stored about it.
  add("GET", "/v3/notice/agree", {"noticeId"}, ok);
  add("GET", "/v3/notice/refuse", {"noticeId"}, ok);
}

}  // namespace backend
