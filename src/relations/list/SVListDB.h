#pragma once

// SVListDB: the relation store, userList_<uid>.sqlite in the per-user store
// folder (or in `directory` when set). Seven tables: t_database_version (the
// application version the file was made with; any other version wipes the
// file at binding, and the profile's next_time goes to 0 so the next
// synchronisation is a full one), t_user_info (friends "-2", family "-1" and
// the member rows of classes and groups), t_group_info, t_class_info,
// t_discuss_info, t_discuss_member and t_public_info. Statements are built
// from the row models (relations/model) and every value is bound.
//
// Batches and replacements run in one transaction: every statement must
// succeed, or the whole batch rolls back and answers NO. Replacing the
// friends or family list keeps the child-location binding (type 10) of
// family members still on the list. A list replaced by the same people in
// the same order is updated in place, unchanged rows left unwritten; the rows
// then read as a new write would leave them.
//
// The file is kept in write-ahead-log mode with normal syncing. While the
// store is bound its working connection stays open, with its statements
// prepared and SQLite's own per-call locking off (every use holds
// operateLock), and one idle connection stays open beside it, so no close
// checkpoints the file: commits then cost no disk sync each, which a
// synchronisation of a hundred lists depends on. Person lists are found by
// an index on (groupId, groupOrClassType) beside the unchanged tables.
// performBatch runs many operations of one thread in one transaction (the
// notice centre's batches).
//
// One process-wide instance (shareListDB); create() makes throw-away stores.
// Every statement and every batch holds operateLock (not re-entrant: batched
// statements skip it). Thread-safe; failures
// are NO, nullptr or an empty list as each operation says.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/profile/SVTableModel.h"
#include "foundation/store/ModelQueryBuilder.h"
#include "foundation/store/OwnConnectionDB.h"
#include "relations/list/ListedFriends.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"

class SVModelDiscussInfos;

class SVListDB : public OwnConnectionDB {
 public:
  static constexpr int kQueryCreate = 0;
  static constexpr int kQueryInsert = 1;
  static constexpr int kQuerySelect = 2;
  static constexpr int kQueryDelete = 3;
  static constexpr int kQueryUpdate = 4;
  static constexpr int kBoundFamilyType = 10;

  static std::shared_ptr<SVListDB> shareListDB();
  static std::shared_ptr<SVListDB> create() { return std::make_shared<SVListDB>(); }
  static std::string fileNameWithUserId(const std::string& userId);
  // Called at process start and when a Documents item must go with a wipe:
  // the hook that clears the application's relation-fetch flag.
  static void setRelationFetchFlagHook(std::function<void()> clearFlag);

  // Binds the store to the user's file; see the class comment. NO for an
  // empty id, a folder that cannot be made, a file that cannot be replaced
  // or a version row that cannot be written.
  bool createDatabaseWithUserId(const std::string& userId);
  void clearSharedInstance() {}
  // Runs the model class's CREATE statement when it has one; YES when it ran.
  bool createTableWithClass(SVTableModelClass modelClass);
  void releaseUser() override;
  // The bound file's change stamp (see SQLiteConnection::changeStamp): equal
  // stamps mean the lists read the same in between. Nothing while unbound.
  std::optional<SQLiteConnection::ChangeStamp> changeStamp();

  // One statement of a row model class: 0 create, 1 insert or replace with
  // the dictionary's keys, 2 select, 3 delete (where clause of the keys),
  // 4 update (public accounts). Nil when the file does not open or the type
  // is 5 or more. With isBatch the caller holds the lock and the open file.
  ModelQueryResult queryModelWithModelClass(SVTableModelClass modelClass, int queryType, const rt::Json& params,
                                              bool isBatch);
  // Operation 1 insert, 3 delete (by key), 4 update for every item of a list
  // of one of the six list classes, in one transaction. YES only when every
  // statement succeeded; NO for an empty list.
  bool operatorObjectsWithObjeccts(const std::shared_ptr<SVModels>& list, int operation);

  // t_user_info
  bool isFriendWithUserID(const std::string& userId);
  bool isFamilyWithUserID(const std::string& userId);
  std::shared_ptr<SVFriendModel> queryFriendWithFriendId(const std::string& userId);
  std::shared_ptr<SVFriendModels> queryFriendsWithFriendId(const std::string& userId);
  std::shared_ptr<SVFriendModel> queryFriendWithFriendId(const std::string& userId, const std::string& groupId,
                                                         int groupOrClassType);
  std::shared_ptr<SVFriendModels> queryFriendsByGroupId(const std::string& groupId, int type);
  // The same people in the same order, only what a list row shows.
  relations::ListedFriends listedFriendsByGroupId(const std::string& groupId, int type);
  // List ids in order up to the first 0.
  std::shared_ptr<SVFriendModels> queryUserWithTypes(const std::vector<int>& listIds);
  // 1 fathers then daughters (103, 104), 2 mothers then sons (105, 106); nullptr otherwise.
  std::shared_ptr<SVFriendModels> queryParentOrSon(int type);
  std::shared_ptr<SVFriendModels> getAllUserInfo();
  bool insertFriendWithFriend(const std::shared_ptr<SVFriendModel>& model);
  bool insertFriendsWithFriends(const std::shared_ptr<SVFriendModels>& models);
  bool deleteFriendsWithFriends(const std::shared_ptr<SVFriendModels>& models);
  bool deleteUser(const std::shared_ptr<SVFriendModel>& model);
  bool deleteUserWithUserId(const std::string& userId, const std::string& groupId);
  bool deleteFriendWithFriendId(const std::string& userId);
  bool deleteAllFriend();
  bool deleteAllFamily();
  bool deleteUserWithClassId(const std::string& classId);
  bool deleteUserWithGroupId(const std::string& groupId);
  bool bindFriendWithFriendId(const std::string& userId);
  bool bindFriendWithFriend(const std::shared_ptr<SVFriendModel>& model);
  bool unBindFriendWithFriendId(const std::string& userId);
  bool insertGroupMembersWithMembers(const std::shared_ptr<SVFriendModels>& models);
  bool insertClassMembersWithMembers(const std::shared_ptr<SVFriendModels>& models);
  // The whole list (friends "-2" or family "-1") replaced by `models` in one
  // transaction; family rows bound for child location stay bound.
  bool replaceListWithFriends(const std::string& listId, const std::shared_ptr<SVFriendModels>& models);
  // The member rows of one class (type 4) or group (type 1) replaced in one transaction.
  bool replaceMembersOfList(const std::string& listId, int type, const std::shared_ptr<SVFriendModels>& models);

  // t_group_info
  std::shared_ptr<SVModelGroupInfo> queryGroupInfoByGroupId(const std::string& groupId);
  std::shared_ptr<SVModelGroupInfos> getAllGroupInfos();
  bool insertGroupInfoWithGroupInfo(const std::shared_ptr<SVModelGroupInfo>& model);
  bool insertGroupInfosWithGroupInfos(const std::shared_ptr<SVModelGroupInfos>& models);
  bool deleteGroupInfowithGroupInfo(const std::shared_ptr<SVModelGroupInfo>& model);
  bool deleteGroupInfowithGroupID(const std::string& groupId);
  // The groups and their member rows, in one transaction.
  bool deleteGroupInfosWithGroupInfos(const std::shared_ptr<SVModelGroupInfos>& models);
  bool deleteOldGroupInfoWithNewGroupInfo(const std::shared_ptr<SVModelGroupInfos>& models);

  // t_class_info
  std::shared_ptr<SVModelClassInfo> queryClassInfoByClassId(const std::string& classId);
  std::shared_ptr<SVModelClassInfos> getAllClassInfos();
  std::shared_ptr<SVModelClassInfos> getAllHasAuthorityClassInfos();
  std::shared_ptr<SVModelClassInfos> getAllSchoolClassInfos();
  bool insertClassInfoWithClassInfo(const std::shared_ptr<SVModelClassInfo>& model);
  bool insertClassInfosWithClassInfos(const std::shared_ptr<SVModelClassInfos>& models);
  bool deleteClassInfoWithClassInfo(const std::shared_ptr<SVModelClassInfo>& model);
  bool deleteClassInfoWithClassInfoId(const std::string& classId);
  // All in one transaction: NO when any of them fails (then none is deleted).
  bool deleteClassInfosWithClassInfoIds(const std::vector<std::string>& classIds);
  // The classes and their member rows, in one transaction.
  bool deleteClassInfosWithClassInfos(const std::shared_ptr<SVModelClassInfos>& models);
  bool deleteOldClassInfoWithNewClassInfo(const std::shared_ptr<SVModelClassInfos>& models);

  // t_discuss_info and t_discuss_member
  std::shared_ptr<SVModelDiscussInfo> queryDiscussInfoByGroupId(const std::string& groupId);
  std::shared_ptr<SVModelDiscussInfos> getAllDiscussInfos();
  bool insertDiscussionWithDiscussion(const std::shared_ptr<SVModelDiscussInfo>& model);
  bool deleteDiscussionWithGroupId(const std::string& groupId);
  bool insertDiscussionsWithDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models);
  bool deleteDiscussionsWithDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models);
  // Stored discussions missing from `models` go, with their members, in one transaction.
  bool deleteOldDiscussionsWithNewDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models);
  bool deleteUserWithDiscussionId(const std::string& groupId);
  bool deleteDiscussionMembersWithGroupId(const std::string& groupId);
  bool deleteDiscussionMemberWithGroupId(const std::string& groupId, const std::string& userId);
  bool isDiscussionMember(const std::string& userId);
  std::shared_ptr<SVDiscussionMembers> queryDiscussionMembersWithDiscussionMemberId(const std::string& userId);
  // By userId as text, the creator (role "3") exchanged to the front.
  std::shared_ptr<SVDiscussionMembers> queryDiscussionMembersWithGroupId(const std::string& groupId);
  std::shared_ptr<SVDiscussionMember> queryDiscussionMemberWithUserId(const std::string& userId,
                                                                      const std::string& groupId);
  bool insertDiscussionMembersWithDiscussionMembers(const std::shared_ptr<SVDiscussionMembers>& models);
  bool deleteDiscussionMembersWithDiscussionMembers(const std::shared_ptr<SVDiscussionMembers>& models);
  // The members of one discussion replaced in one transaction.
  bool replaceDiscussionMembers(const std::string& groupId, const std::shared_ptr<SVDiscussionMembers>& models);

  // t_public_info
  std::shared_ptr<SVModelPublic> queryPublicWithPublicId(const std::string& publicId, int type);
  std::shared_ptr<SVModelPublics> getAllPublicsWithType(int type);
  bool insertPublicWithPublic(const std::shared_ptr<SVModelPublic>& model);
  bool insertPublicsWithPublics(const std::shared_ptr<SVModelPublics>& models);
  bool updatePublicWithModel(const std::shared_ptr<SVModelPublic>& model);
  bool updatePublicWithModels(const std::shared_ptr<SVModelPublics>& models);
  bool deletePublicsWithPublics(const std::shared_ptr<SVModelPublics>& models);

  // Runs `body` on the open file inside one transaction under the lock;
  // commits when it answers YES, rolls back otherwise. Inside performBatch
  // on the same thread it is a savepoint of the batch's transaction.
  bool inTransaction(const std::function<bool(SQLiteConnection&)>& body);
  // Runs `work` with every operation of this store on this thread inside one
  // transaction, holding the lock throughout (other threads wait). NO when
  // the file does not open (then `work` does not run) or the commit fails.
  bool performBatch(const std::function<void()>& work);

 private:
  using TableModels = std::vector<std::shared_ptr<SVTableModel>>;

  // A select of one statement; nothing when the file does not open.
  std::optional<TableModels> select(SVTableModelClass modelClass, const rt::Json& params);
  bool update(SVTableModelClass modelClass, int queryType, const rt::Json& params);
  // One statement on the open file, the lock held by the caller.
  ModelQueryResult runOnOpen(SQLiteConnection& connection, SVTableModelClass modelClass, int queryType,
                               const rt::Json& params);
  bool bindVersion(const std::filesystem::path& path);
  // Closes the idle and the working connection (the lock held by the caller).
  void closeKeptConnections();
  // Opens the connection for work (normal syncing of the log).
  static bool openForWork(SQLiteConnection& connection);
  bool inBatchOnThisThread() const;
  // Runs `body` outside a transaction of its own: on the batch's open
  // connection when `inBatch` or inside performBatch on this thread, else on
  // the connection opened for the call under the lock. False when there is no
  // open connection (then `body` does not run).
  bool onConnection(bool inBatch, const std::function<void(SQLiteConnection&)>& body);

  std::shared_ptr<SQLiteConnection> keeper_;  // guarded by operateLock: the idle connection of the binding
};
