#pragma once

// RelationReads: what the screens read to render from the signed-in user's
// relations (friends, family, classes, groups, discussions and their members,
// public accounts) and the relation notices, so that no screen opens the
// relation or notice store itself. Writes go through RelationsManager.
//
// Plain reads with no state of their own, on the calling thread (each store
// serialises its own statements; a screen reads on the main queue or hands a
// bulk read to a global queue). An unbound store reads as nothing: null, false
// or 0. The models come with it: a screen renders what it reads.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/store/rows/SVNotification.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"

namespace relations {

class RelationReads {
 public:
  // ---- people
  static bool isFriend(const std::string& userId);
  static bool isFamily(const std::string& userId);
  // The person's stored row (a friend or family member first).
  static std::shared_ptr<SVFriendModel> person(const std::string& userId);
  // The members stored under a list: a class (type 4), a group (1), the
  // family list "-1" (0).
  static std::shared_ptr<SVFriendModels> listMembers(const std::string& listId, int type);
  // Every stored member row, of every list.
  static std::shared_ptr<SVFriendModels> allMembers();
  // One member's row in such a list.
  static std::shared_ptr<SVFriendModel> listMember(const std::string& userId, const std::string& listId,
                                                   int type);

  // ---- classes, groups and discussions the user is in
  static std::shared_ptr<SVModelClassInfo> classInfo(const std::string& classId);
  static std::shared_ptr<SVModelClassInfos> classes();
  static std::shared_ptr<SVModelClassInfos> schoolClasses();
  static std::shared_ptr<SVModelGroupInfo> group(const std::string& groupId);
  static std::shared_ptr<SVModelGroupInfos> groups();
  static std::shared_ptr<SVModelDiscussInfo> discussion(const std::string& groupId);
  static std::shared_ptr<SVDiscussionMembers> discussionMembers(const std::string& groupId);
  static std::shared_ptr<SVDiscussionMember> discussionMember(const std::string& userId,
                                                              const std::string& groupId);

  // ---- public accounts followed (type 1 service, 2 subscription)
  static std::shared_ptr<SVModelPublic> publicAccount(const std::string& publicId, int type);
  static std::shared_ptr<SVModelPublics> publicAccounts(int type);
  // The address of an account's message history page on the web host at
  // `path`: the session's OAuth values (an empty token left out), then the
  // account, the user's id and escaped name; a missing value leaves its entry
  // out.
  static std::string publicHistoryAddress(const std::string& path, const std::optional<std::string>& publicId);

  // Equal texts mean the relation store read the same in between; nothing
  // while it is unbound.
  static std::optional<std::string> changeVersion();

  // ---- relation notices
  // How many notices of those message types are stored, read or not.
  static int noticeCount(const std::vector<int>& msgTypes);

  // ---- the older notices (verification and homework notices of the other store)
  // Those of any of the message types, newest first.
  static std::vector<std::shared_ptr<SVNotification>> olderNotices(const std::vector<int>& msgTypes);
  static int olderUnreadCount(const std::vector<int>& msgTypes);
  // How the notice was answered: 0 agreed, 1 refused, another value not yet.
  static int olderNoticeState(int autoID);
};

}  // namespace relations
