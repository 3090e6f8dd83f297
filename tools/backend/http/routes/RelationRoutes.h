#pragma once

// The relation calls of the stand-in, on the API host (GET, OAuth checked),
// each answering the lists of the OAuth query's user:
//   "/v2/friends/get_my_friends"      data: [friend entries]
//   "/v2/friends/refresh_my_friends"  data: [friends changed after "time" (or "modifyTime")]
//                                     (400 without a number)
//   "/v2/familys/get_my_familys"      data: [family entries]
//   "/v2/classes/mine"                data: [classes]
//   "/v2/classes/members"             data: [members of "classid" (or "classId")]
//   "/v2/groups/members"              data: [members of "groupID" (or "groupId")]
//   "/v2/groups/get_my_groups"        data: [groups]
//   "/v2/groups/get_members"          data: [members of "groupId"]
//   "/v2/groups/get_group_info"       data: the group "groupId" (400 when unknown)
//   "/v2/discu/get_my_discu"          data: [discussions]
//   "/v2/discu/get_members"           data: [members of "groupId"]
//   "/v2/discu/get_discu_info"        data: the discussion "groupId" (400 when unknown)
//   "/v2/publicnum/get"               data: [accounts of "type" 1 or 2]
//   "/v2/publicnum/menu/get"          data: the menu of "publicId" ({} when none)
//   "/v3/notice/get_my_notice"        data: {"noticeLits", "count", "next_time", "total"}:
//       the user's notices newer than "time", oldest first, at most "count";
//       next_time the time of the last one given ("time" when none), total
//       how many newer notices remain after this page. With
//       setNoticeResync(true) it answers errcode 405 (the client must start
//       over with the full lists).
// install() also adds the contact calls over the same world
// (RelationContactRoutes). Tests and the run command fill the lists;
// addDemoRelations gives two users a small world of friends, family, a
// class, a group, a discussion, accounts and notices. People, classes,
// groups, discussions and accounts put here without a picture get the
// address of a generated one (EntryAvatars).
//
// Made by install(), shared with the routes; thread-safe (routes run on
// server threads).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace backend {

class HttpBackend;
struct BackendUser;
class BackendData;

class RelationRoutes {
 public:
  static constexpr long kErrcodeResync = 405;

  static std::shared_ptr<RelationRoutes> install(HttpBackend& backend);

  // Adds (or, with the same "userId", replaces) a friend entry of the owner, changed at `changedAt`.
  void addFriend(std::int64_t ownerId, rt::Json entry, double changedAt);
  void removeFriend(std::int64_t ownerId, const std::string& userId);
  void setFamily(std::int64_t ownerId, rt::Json entries);
  void setClasses(std::int64_t ownerId, rt::Json classes);
  void setClassMembers(const std::string& classId, rt::Json members);
  void setGroups(std::int64_t ownerId, rt::Json groups);
  void setGroupMembers(const std::string& groupId, rt::Json members);
  void setDiscussions(std::int64_t ownerId, rt::Json discussions);
  void setDiscussionMembers(const std::string& groupId, rt::Json members);
  // Accounts of type 1 (service) or 2 (subscription).
  void setPublics(int type, rt::Json accounts);
  void setMenus(const std::string& publicId, rt::Json menus);
  // A notice record of the owner ("msgTime" orders the pages).
  void addNotice(std::int64_t ownerId, rt::Json notice);
  void setNoticeResync(bool resync);
  // A registered user's record found by the phone-book lookup under that
  // mobile number (digits only).
  void addRegisteredMobile(const std::string& mobile, rt::Json user);
  // Pages hold at most this many notices whatever "count" asks (0: no limit).
  void setNoticePageLimit(int limit);
  // A faulty server: `edit` changes each notice page, given the time asked,
  // before it goes out (null: pages as they are).
  using NoticePageEdit = std::function<void(rt::Json& page, std::int64_t time)>;
  void setNoticePageEdit(NoticePageEdit edit);
  // A user's albums (entries with "coverUrl"), answered under "albumList";
  // and the text of the user's newest friend-zone post.
  void setAlbums(const std::string& userId, rt::Json albums);
  void setNewestPost(const std::string& userId, const std::string& content);

  void addDemoRelations(const BackendUser& first, const BackendUser& second);

  // The IM side's view of the same world: the ids of the classes, groups and
  // discussions the user is in (listed as theirs or among the members), and
  // the users in one of them. Ids that are no numbers are left out.
  std::set<std::uint32_t> imGroupsOf(std::uint32_t userId) const;
  std::set<std::uint32_t> imMembersOf(std::uint32_t groupId) const;

  // The owner's friends changed after `since` (all of them for a negative `since`).
  rt::Json friendsReply(std::int64_t ownerId, double since) const;
  rt::Json noticePage(std::int64_t ownerId, std::int64_t time, int count) const;

 private:
  friend class RelationContactRoutes;  // the contact calls answer from the same world

  struct Friend {
    rt::Json entry;
    double changedAt = 0;
  };
  struct World {
    std::vector<Friend> friends;
    rt::Json family = rt::Json::array();
    rt::Json classes = rt::Json::array();
    rt::Json groups = rt::Json::array();
    rt::Json discussions = rt::Json::array();
    rt::Json notices = rt::Json::array();
  };

  rt::Json worldList(std::int64_t ownerId, rt::Json World::*list) const;
  rt::Json membersOf(const std::map<std::string, rt::Json>& lists, const std::string& id) const;
  // The entry with that "groupId" among the lists of every owner; null when none.
  rt::Json findById(rt::Json World::*list, const std::string& groupId) const;

  std::shared_ptr<BackendData> data_;  // set by install(); gives entries their generated avatars
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::int64_t, World> worlds_;
  std::map<std::string, rt::Json> classMembers_;
  std::map<std::string, rt::Json> groupMembers_;
  std::map<std::string, rt::Json> discussionMembers_;
  std::map<int, rt::Json> publics_;
  std::map<std::string, rt::Json> menus_;
  int discussionsMade_ = 0;
  std::map<std::string, rt::Json> registeredMobiles_;
  bool noticeResync_ = false;
  int noticePageLimit_ = 0;
  NoticePageEdit noticePageEdit_;
  std::map<std::string, rt::Json> albums_;
  std::map<std::string, std::string> newestPosts_;
};

}  // namespace backend
