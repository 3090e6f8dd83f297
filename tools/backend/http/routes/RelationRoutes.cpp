/*
 * Keeps a small in-memory world of friends, family, classes, groups, discussions, accounts and
 * notices, and answers the relation calls from it. Seeding methods write per-owner worlds and
 * tables keyed by id; the route lambdas read them back as copies made under one mutex. install()
 * has to come before seeding, because it sets the data_ that the avatar filling is given. The
 * mutex is not recursive, so code that holds it must not call another locking method of the class.
 * The IM queries near the end derive membership from the same lists and tables.
 */
#include "tools/backend/http/routes/RelationRoutes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EntryAvatars.h"
#include "tools/backend/http/routes/RelationContactRoutes.h"

namespace backend {

namespace {

// A parameter that must be a number; nothing when it is missing, not one, or
// past 2^53 either side (beyond the whole numbers a double holds exactly), so
// that it converts to the integers the routes use.
std::optional<double> relationNumberParam(const HttpCall& http, const char* key) {
  constexpr double kExact = 9007199254740992.0;
  const auto text = http.param(key);
  // strtod on empty text would give 0 with `end` at the terminator, so without this check an empty
  // parameter would pass as the number 0.
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  // Text left over after the number is refused, so "12a" gives nothing. The comparison is negated
  // so that "nan", which strtod accepts, fails too: a NaN is not <= anything.
  if (end == nullptr || *end != '\0' || !(std::fabs(value) <= kExact)) return std::nullopt;
  return value;
}

// A missing parameter and an empty one come out alike, so callers test empty() alone.
std::string relationTextParam(const HttpCall& http, const char* key) { return http.param(key).value_or(""); }

}  // namespace

// The lambdas hold the shared pointer, so the world lives as long as the backend keeps its routes,
// even when the caller drops the returned handle.
std::shared_ptr<RelationRoutes> RelationRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<RelationRoutes>();
  routes->data_ = backend.sharedData();
  // One handler serves several plain lists; the member pointer picks which Json of the user's
  // World is copied out. `backend` is captured by reference only in this outer lambda, which runs
  // during install(); the stored handler holds just `routes` and `member`.
  auto list = [&backend, routes](const char* path, rt::Json World::*member) {
    backend.addApiRoute("GET", path, [routes, member](ApiCall& call) {
      return ApiReply::ok(routes->worldList(call.user->userId, member));
    });
  };
  backend.addApiRoute("GET", "/v2/friends/get_my_friends", [routes](ApiCall& call) {
    // friendsReply compares strictly, so -1 lets through the friends changed at 0 or later.
    return ApiReply::ok(routes->friendsReply(call.user->userId, -1));
  });
  backend.addApiRoute("GET", "/v2/friends/refresh_my_friends", [routes](ApiCall& call) {
    auto since = relationNumberParam(call.http, "time");
    // Also tried when "time" is there but is no number, not just when it is absent.
    if (!since) since = relationNumberParam(call.http, "modifyTime");
    if (!since) return ApiReply::failure(kErrcodeBadRequest, "time must be a number");
    return ApiReply::ok(routes->friendsReply(call.user->userId, *since));
  });
  list("/v2/familys/get_my_familys", &World::family);
  list("/v2/classes/mine", &World::classes);
  list("/v2/groups/get_my_groups", &World::groups);
  list("/v2/discu/get_my_discu", &World::discussions);
  // The contact table names the class "classid", the class pages "classId".
  backend.addApiRoute("GET", "/v2/classes/members", [routes](ApiCall& call) {
    std::string classId = relationTextParam(call.http, "classid");
    if (classId.empty()) classId = relationTextParam(call.http, "classId");
    // Handing over the table by reference reads nothing from it yet; membersOf takes the lock
    // before it looks inside. An id without a table entry gives an empty array, not an error.
    return ApiReply::ok(routes->membersOf(routes->classMembers_, classId));
  });
  backend.addApiRoute("GET", "/v2/groups/members", [routes](ApiCall& call) {
    std::string groupId = relationTextParam(call.http, "groupID");
    if (groupId.empty()) groupId = relationTextParam(call.http, "groupId");
    if (groupId.empty()) return ApiReply::failure(kErrcodeBadRequest, "missing groupID");
    return ApiReply::ok(routes->membersOf(routes->groupMembers_, groupId));
  });
  backend.addApiRoute("GET", "/v2/groups/get_members", [routes](ApiCall& call) {
    return ApiReply::ok(routes->membersOf(routes->groupMembers_, relationTextParam(call.http, "groupId")));
  });
  backend.addApiRoute("GET", "/v2/discu/get_members", [routes](ApiCall& call) {
    return ApiReply::ok(routes->membersOf(routes->discussionMembers_, relationTextParam(call.http, "groupId")));
  });
  backend.addApiRoute("GET", "/v2/groups/get_group_info", [routes](ApiCall& call) {
    // The search covers the groups of every owner, so the user need not have the group in their
    // own list.
    rt::Json group = routes->findById(&World::groups, relationTextParam(call.http, "groupId"));
    if (group.is_null()) return ApiReply::failure(kErrcodeBadRequest, "no such group");
    return ApiReply::ok(group);
  });
  backend.addApiRoute("GET", "/v2/discu/get_discu_info", [routes](ApiCall& call) {
    rt::Json discussion = routes->findById(&World::discussions, relationTextParam(call.http, "groupId"));
    if (discussion.is_null()) return ApiReply::failure(kErrcodeBadRequest, "no such discussion");
    return ApiReply::ok(discussion);
  });
  backend.addApiRoute("GET", "/v2/publicnum/get", [routes](ApiCall& call) {
    const auto type = relationNumberParam(call.http, "type");
    // Comparing the double itself refuses values such as 1.5, so the cast to int below loses
    // nothing.
    if (!type || (*type != 1 && *type != 2)) return ApiReply::failure(kErrcodeBadRequest, "type must be 1 or 2");
    std::lock_guard<std::mutex> guard(routes->mutex_);
    auto found = routes->publics_.find(static_cast<int>(*type));
    // The guard lives until the return is done, so the list is copied while no setter can replace
    // it.
    return ApiReply::ok(found == routes->publics_.end() ? rt::Json::array() : found->second);
  });
  backend.addApiRoute("GET", "/v2/publicnum/menu/get", [routes](ApiCall& call) {
    std::lock_guard<std::mutex> guard(routes->mutex_);
    auto found = routes->menus_.find(relationTextParam(call.http, "publicId"));
    return ApiReply::ok(found == routes->menus_.end() ? rt::Json::object() : found->second);
  });
  backend.addApiRoute("GET", "/v3/notice/get_my_notice", [routes](ApiCall& call) {
    {
      // The inner block releases the mutex before noticePage locks it again; holding it across
      // that call would lock a non-recursive mutex twice. The resync answer comes before the
      // parameter checks, so it is given for incomplete calls too.
      std::lock_guard<std::mutex> guard(routes->mutex_);
      if (routes->noticeResync_) return ApiReply::failure(kErrcodeResync, "notices expired");
    }
    const auto time = relationNumberParam(call.http, "time");
    const auto count = relationNumberParam(call.http, "count");
    const auto type = relationNumberParam(call.http, "type");
    // "type" must be a number but does not filter the notices.
    if (!time || !count || !type || *count <= 0) {
      return ApiReply::failure(kErrcodeBadRequest, "type, time and count must be numbers");
    }
    constexpr double kLargestPage = 1000;
    // The count is capped while it is still a double: relationNumberParam admits values up to
    // 2^53, which do not fit an int. A count of 5000 becomes 1000, and noticePage may lower it
    // further.
    rt::Json page = routes->noticePage(call.user->userId, static_cast<std::int64_t>(*time),
                                       static_cast<int>(std::min(*count, kLargestPage)));
    NoticePageEdit edit;
    {
      std::lock_guard<std::mutex> guard(routes->mutex_);
      // The callback is copied out and run after the lock is gone, so an edit may itself call
      // locking methods of this object, and a slow one does not hold up other routes.
      edit = routes->noticePageEdit_;
    }
    if (edit) edit(page, static_cast<std::int64_t>(*time));
    return ApiReply::ok(std::move(page));
  });
  RelationContactRoutes::install(backend, routes);
  return routes;
}

// The avatar is filled in while the entry is still a local value, so the mutex covers just the
// list change. A replaced friend moves to the end of the list and takes the new change time, which
// makes it show up in refreshes again.
void RelationRoutes::addFriend(std::int64_t ownerId, rt::Json entry, double changedAt) {
  EntryAvatars::fill(data_, entry, EntryKind::Person);
  std::lock_guard<std::mutex> guard(mutex_);
  auto& list = worlds_[ownerId].friends;
  auto same = std::find_if(list.begin(), list.end(), [&](const Friend& known) {
    // The ids are compared as JSON values here, while removeFriend compares their text. Give a
    // friend's id in the same JSON type each time, so that the replacement does not hang on how a
    // number and a string compare.
    return known.entry.value("userId", rt::Json()) == entry.value("userId", rt::Json());
  });
  // Erasing has to come first: push_back may reallocate the vector and leave `same` dangling.
  if (same != list.end()) list.erase(same);
  list.push_back(Friend{std::move(entry), changedAt});
}

void RelationRoutes::removeFriend(std::int64_t ownerId, const std::string& userId) {
  std::lock_guard<std::mutex> guard(mutex_);
  // operator[] makes an empty world for an unknown owner. That does no harm, since the list calls
  // answer an empty array for an empty world and for a missing one.
  auto& list = worlds_[ownerId].friends;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Friend& known) { return rt::stringValue(known.entry.value("userId", rt::Json())) == userId; }),
             list.end());
}

// Replaces the owner's whole list; nothing is merged with what was there. The other list setters
// work the same way.
void RelationRoutes::setFamily(std::int64_t ownerId, rt::Json entries) {
  EntryAvatars::fill(data_, entries, EntryKind::Person);
  std::lock_guard<std::mutex> guard(mutex_);
  worlds_[ownerId].family = std::move(entries);
}

void RelationRoutes::setClasses(std::int64_t ownerId, rt::Json classes) {
  EntryAvatars::fill(data_, classes, EntryKind::Class);
  std::lock_guard<std::mutex> guard(mutex_);
  worlds_[ownerId].classes = std::move(classes);
}

// The member table stands apart from the owners' class lists: nothing here checks that the class
// is listed by anyone, and listing a class adds no members.
void RelationRoutes::setClassMembers(const std::string& classId, rt::Json members) {
  EntryAvatars::fill(data_, members, EntryKind::Person);
  std::lock_guard<std::mutex> guard(mutex_);
  classMembers_[classId] = std::move(members);
}

void RelationRoutes::setGroups(std::int64_t ownerId, rt::Json groups) {
  EntryAvatars::fill(data_, groups, EntryKind::Group);
  std::lock_guard<std::mutex> guard(mutex_);
  worlds_[ownerId].groups = std::move(groups);
}

void RelationRoutes::setGroupMembers(const std::string& groupId, rt::Json members) {
  EntryAvatars::fill(data_, members, EntryKind::Person);
  std::lock_guard<std::mutex> guard(mutex_);
  groupMembers_[groupId] = std::move(members);
}

void RelationRoutes::setDiscussions(std::int64_t ownerId, rt::Json discussions) {
  EntryAvatars::fill(data_, discussions, EntryKind::Discussion);
  std::lock_guard<std::mutex> guard(mutex_);
  worlds_[ownerId].discussions = std::move(discussions);
}

void RelationRoutes::setDiscussionMembers(const std::string& groupId, rt::Json members) {
  EntryAvatars::fill(data_, members, EntryKind::Person);
  std::lock_guard<std::mutex> guard(mutex_);
  discussionMembers_[groupId] = std::move(members);
}

// Accounts belong to no owner, so users asking for the same type get the same list.
void RelationRoutes::setPublics(int type, rt::Json accounts) {
  EntryAvatars::fill(data_, accounts, EntryKind::Account);
  std::lock_guard<std::mutex> guard(mutex_);
  publics_[type] = std::move(accounts);
}

void RelationRoutes::setMenus(const std::string& publicId, rt::Json menus) {
  std::lock_guard<std::mutex> guard(mutex_);
  menus_[publicId] = std::move(menus);
}

// Notices may be added in any order, as noticePage sorts them, but adding one twice keeps both.
void RelationRoutes::addNotice(std::int64_t ownerId, rt::Json notice) {
  std::lock_guard<std::mutex> guard(mutex_);
  worlds_[ownerId].notices.push_back(std::move(notice));
}

void RelationRoutes::addRegisteredMobile(const std::string& mobile, rt::Json user) {
  std::lock_guard<std::mutex> guard(mutex_);
  registeredMobiles_[mobile] = std::move(user);
}

void RelationRoutes::setNoticeResync(bool resync) {
  std::lock_guard<std::mutex> guard(mutex_);
  noticeResync_ = resync;
}

// Takes no lock itself, since the setters it calls each do, so a request served meanwhile may see
// a half-filled world. Running it again replaces the lists and friends but appends the notices a
// second time.
void RelationRoutes::addDemoRelations(const BackendUser& first, const BackendUser& second) {
  auto person = [](const BackendUser& user) {
    return rt::Json{{"userId", user.userId}, {"userName", user.realName}, {"realName", user.realName},
                    {"sex", std::to_string(user.sex)}, {"userRole", 1}};
  };
  const std::string classId = "8101";
  const std::string groupId = "9101";
  const std::string discussId = "9901";
  for (const BackendUser* owner : {&first, &second}) {
    const BackendUser& peer = owner == &first ? second : first;
    // With a change time of 1 the friend is in the full list and in a refresh from 0, but not in a
    // refresh from 1.
    addFriend(owner->userId, person(peer), 1);
    // The parent's id is derived from the child's: user 1001 gets a mother with id 101001.
    rt::Json parent = {{"userId", owner->userId + 100000}, {"userName", owner->realName + "的妈妈"},
                       {"sex", "2"}, {"relationRole", 102}, {"userRole", 4}};
    setFamily(owner->userId, rt::Json::array({parent}));
    setClasses(owner->userId, rt::Json::array({{{"classId", classId}, {"className", "三年级二班"}, {"classType", "1"},
                                                {"classMemberNum", "2"},
                                                {"school", {{"schoolId", 301}, {"schoolName", "实验小学"}}}}}));
    setGroups(owner->userId, rt::Json::array({{{"groupId", groupId}, {"groupName", "英语角"}, {"count", "2"},
                                               {"creatorId", first.userId}, {"groupType", "1"}}}));
    setDiscussions(owner->userId, rt::Json::array({{{"groupId", discussId}, {"groupName", "周末出游"}, {"count", 2},
                                                    {"creatorId", first.userId}}}));
    // The time 1000 lets a first request from 0 return this notice with next_time 1000; asking
    // again from 1000 then gives an empty page.
    addNotice(owner->userId, {{"msgId", "demo-" + std::to_string(owner->userId) + "-1"},
                              {"msgTitle", peer.realName + "加入了英语角"},
                              {"msgType", 105},
                              {"msgTime", 1000},
                              {"msgDesc", {{"qunId", 9101}, {"qunName", "英语角"}, {"qunType", 1}}},
                              {"optUsers", rt::Json::array({person(peer)})},
                              {"reoptUsers", rt::Json::array({person(peer)})}});
  }
  // The class and the group share one member list. Both users also have the two in their own
  // lists, so the two IM queries agree for them.
  rt::Json members = rt::Json::array({person(first), person(second)});
  setClassMembers(classId, members);
  setGroupMembers(groupId, members);
  rt::Json discussMembers = rt::Json::array();
  for (const BackendUser* user : {&first, &second}) {
    // The first user, named above as the discussion's creator, gets role "3" and the other one
    // "1".
    discussMembers.push_back({{"userId", user->userId}, {"userName", user->realName},
                              {"role", user == &first ? "3" : "1"}});
  }
  setDiscussionMembers(discussId, discussMembers);
  setPublics(1, rt::Json::array({{{"publicId", 6001}, {"publicName", "学校通知"}, {"type", "1"}}}));
  setPublics(2, rt::Json::array({{{"publicId", 6002}, {"publicName", "英语每日一句"}, {"type", "2"}}}));
  setMenus("6001", {{"button", rt::Json::array({{{"name", "校历"}, {"type", "view"}}})}});
}

// The limit only lowers the count a client asks for; a negative value acts like 0.
void RelationRoutes::setNoticePageLimit(int limit) {
  std::lock_guard<std::mutex> guard(mutex_);
  noticePageLimit_ = limit;
}

void RelationRoutes::setNoticePageEdit(NoticePageEdit edit) {
  std::lock_guard<std::mutex> guard(mutex_);
  noticePageEdit_ = std::move(edit);
}

void RelationRoutes::setAlbums(const std::string& userId, rt::Json albums) {
  std::lock_guard<std::mutex> guard(mutex_);
  albums_[userId] = std::move(albums);
}

void RelationRoutes::setNewestPost(const std::string& userId, const std::string& content) {
  std::lock_guard<std::mutex> guard(mutex_);
  newestPosts_[userId] = content;
}

namespace {

// A numeric id from a JSON number or decimal text; nothing otherwise.
std::optional<std::uint32_t> numericId(const rt::Json& value) {
  const std::string text = rt::stringValue(value);
  // Ten digits are enough for 4294967295, the largest id, and keep stoull from overflowing and
  // throwing. The digit test refuses signs and spaces, which stoull would accept.
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const unsigned long long id = std::stoull(text);
  // Ten digits can still be too many: "4294967296" passes the length test and is refused here,
  // before the cast would wrap it to 0.
  if (id == 0 || id > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}

}  // namespace

// Collects ids from two sides: the lists in the user's own world, then the member tables that name
// the user. The set merges duplicates, and also a class and a group that share a number, so seeded
// ids should differ across the three kinds. After addDemoRelations either user gets 8101, 9101 and
// 9901.
std::set<std::uint32_t> RelationRoutes::imGroupsOf(std::uint32_t userId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::set<std::uint32_t> ids;
  if (auto world = worlds_.find(userId); world != worlds_.end()) {
    for (const auto& entry : world->second.classes)
      if (auto id = numericId(rt::valueForKey(entry, "classId"))) ids.insert(*id);
    for (const rt::Json* list : {&world->second.groups, &world->second.discussions}) {
      for (const auto& entry : *list)
        if (auto id = numericId(rt::valueForKey(entry, "groupId"))) ids.insert(*id);
    }
  }
  for (const auto* lists : {&classMembers_, &groupMembers_, &discussionMembers_}) {
    for (const auto& [groupId, members] : *lists) {
      for (const auto& member : members) {
        // An empty optional never equals a number, so members without a usable id are passed over.
        if (numericId(rt::valueForKey(member, "userId")) != userId) continue;
        if (auto id = numericId(rt::Json(groupId))) ids.insert(*id);
      }
    }
  }
  return ids;
}

// The reverse of imGroupsOf, with the same two sources: the member tables under this id, then each
// owner whose own lists contain it. A change to the membership rule has to be made in both
// methods, or the two views stop agreeing.
std::set<std::uint32_t> RelationRoutes::imMembersOf(std::uint32_t groupId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::set<std::uint32_t> members;
  // Tables are found by plain decimal text, so an id seeded with leading zeros is not matched
  // here.
  const std::string key = std::to_string(groupId);
  for (const auto* lists : {&classMembers_, &groupMembers_, &discussionMembers_}) {
    if (auto found = lists->find(key); found != lists->end()) {
      for (const auto& member : found->second)
        if (auto id = numericId(rt::valueForKey(member, "userId"))) members.insert(*id);
    }
  }
  for (const auto& [owner, world] : worlds_) {
    bool listed = false;
    for (const auto& entry : world.classes) listed |= numericId(rt::valueForKey(entry, "classId")) == groupId;
    for (const rt::Json* list : {&world.groups, &world.discussions}) {
      for (const auto& entry : *list) listed |= numericId(rt::valueForKey(entry, "groupId")) == groupId;
    }
    // Owner keys are 64 bits wide; without the range test 4294967297 would be cast to user 1.
    if (listed && owner > 0 && owner <= UINT32_MAX) members.insert(static_cast<std::uint32_t>(owner));
  }
  return members;
}

// Uses find rather than operator[], so asking about an unknown user creates no world.
rt::Json RelationRoutes::worldList(std::int64_t ownerId, rt::Json World::*list) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = worlds_.find(ownerId);
  return found == worlds_.end() ? rt::Json::array() : found->second.*list;
}

// `lists` has to be one of the tables guarded by mutex_, as this lock is what protects the
// reference.
rt::Json RelationRoutes::membersOf(const std::map<std::string, rt::Json>& lists, const std::string& id) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = lists.find(id);
  return found == lists.end() ? rt::Json::array() : found->second;
}

// Worlds are visited in order of owner id, so when several owners list the same group the copy of
// the lowest id is returned. It matches "groupId" only, which the demo classes do not carry.
rt::Json RelationRoutes::findById(rt::Json World::*list, const std::string& groupId) const {
  std::lock_guard<std::mutex> guard(mutex_);
  for (const auto& [owner, world] : worlds_) {
    for (const auto& entry : world.*list) {
      if (rt::stringValue(rt::valueForKey(entry, "groupId")) == groupId) return entry;
    }
  }
  return nullptr;
}

rt::Json RelationRoutes::friendsReply(std::int64_t ownerId, double since) const {
  std::lock_guard<std::mutex> guard(mutex_);
  rt::Json list = rt::Json::array();
  if (auto found = worlds_.find(ownerId); found != worlds_.end()) {
    for (const Friend& known : found->second.friends) {
      // Strictly later, so a client that sends back the newest time it has seen gets no entry
      // twice.
      if (known.changedAt > since) list.push_back(known.entry);
    }
  }
  return list;
}

// Gathers the newer notices, sorts them and cuts one page. With notices at 10, 20 and 30, time 10
// and count 1 give the notice of 20, next_time 20 and total 1; asking from 20 gives the last one
// and total 0. `count` must not be negative, since it is cast to size_t below.
rt::Json RelationRoutes::noticePage(std::int64_t ownerId, std::int64_t time, int count) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<rt::Json> newer;
  if (auto found = worlds_.find(ownerId); found != worlds_.end()) {
    for (const auto& notice : found->second.notices) {
      if (rt::longLongValue(notice.value("msgTime", rt::Json())) > time) newer.push_back(notice);
    }
  }
  // The stable sort keeps notices of the same time in the order they were added.
  std::stable_sort(newer.begin(), newer.end(), [](const rt::Json& a, const rt::Json& b) {
    return rt::longLongValue(a.value("msgTime", rt::Json())) < rt::longLongValue(b.value("msgTime", rt::Json()));
  });
  if (noticePageLimit_ > 0) count = std::min(count, noticePageLimit_);
  const size_t given = std::min(newer.size(), static_cast<size_t>(count));
  rt::Json page = rt::Json::array();
  // Starts at the time asked, so an empty page leaves the client's position where it was.
  std::int64_t nextTime = time;
  for (size_t i = 0; i < given; ++i) {
    page.push_back(newer[i]);
    nextTime = rt::longLongValue(newer[i].value("msgTime", rt::Json()));
  }
  return rt::Json{{"noticeLits", std::move(page)},
                  {"count", static_cast<std::int64_t>(given)},
                  {"next_time", nextTime},
                  {"total", static_cast<std::int64_t>(newer.size() - given)}};
}

}  // namespace backend
