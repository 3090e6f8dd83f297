/*
 * Routes calls on the signed-in user's data to the store that holds them and hands back its
 * answer. The chat and relation stores come from installed makers, which chat() and relations()
 * run anew for each forward, with a default interface object when there is no store. The user,
 * other and notification stores are reached through their shared instances. mutex_ covers just the
 * makers and is free again before a maker or a store runs. createUser binds the stores before the
 * forwards can reach a user's data, and clearSharedInstance ends that at logout.
 */
#include "foundation/store/SVSqliteMgr.h"

#include "foundation/files/SafePathName.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVUserDB.h"
#include "foundation/support/SharedInstance.h"

std::shared_ptr<SVSqliteMgr> SVSqliteMgr::sharedInstance() {
  return SharedInstance<SVSqliteMgr>::get();
}

void SVSqliteMgr::setChatStoreMaker(ChatStoreMaker maker) {
  std::lock_guard<std::mutex> guard(mutex_);
  chatMaker_ = std::move(maker);
}

void SVSqliteMgr::setRelationStoreMaker(RelationStoreMaker maker) {
  std::lock_guard<std::mutex> guard(mutex_);
  relationMaker_ = std::move(maker);
}

// Without this maker createUser leaves out its last step.
void SVSqliteMgr::setRelationEventMaker(RelationEventMaker maker) {
  std::lock_guard<std::mutex> guard(mutex_);
  relationEventMaker_ = std::move(maker);
}

std::shared_ptr<ChatStoreInterface> SVSqliteMgr::chat() const {
  ChatStoreMaker maker;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Copied so that the maker runs after the lock is released. std::mutex is not recursive, so a
    // maker that called back into this object under the lock would hang.
    maker = chatMaker_;
  }
  std::shared_ptr<ChatStoreInterface> store = maker ? maker() : nullptr;
  return store ? store : std::make_shared<ChatStoreInterface>();
}

std::shared_ptr<RelationStoreInterface> SVSqliteMgr::relations() const {
  RelationStoreMaker maker;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    maker = relationMaker_;
  }
  std::shared_ptr<RelationStoreInterface> store = maker ? maker() : nullptr;
  return store ? store : std::make_shared<RelationStoreInterface>();
}

std::shared_ptr<RelationEventInterface> SVSqliteMgr::relationEvents() const {
  RelationEventMaker maker;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    maker = relationEventMaker_;
  }
  return maker ? maker() : nullptr;
}

// Nothing is returned and the results of the single steps are dropped, so a store that failed to
// bind shows only in its later answers. An id that fails the check stops everything before the
// first step, and the earlier bindings stay.
void SVSqliteMgr::createUser(const std::string& userId) {
  if (!SafePathName::isSafeSegment(userId)) return;  // no store outside its folder
  (void)SVUserDB::sharedInstance()->createUserInfoDatabase(userId);
  (void)relations()->createDatabaseWithUserId(userId);
  (void)chat()->createUser(userId);
  (void)other()->createUser(userId);
  (void)SVNotificationDB::shareNotificationDB()->createDatabaseWithUserId(userId);
  // Last, so that each store has had its turn at binding before the processor is given the user.
  if (auto events = relationEvents()) events->createUser(userId);
}

// Ends the bindings, not the instances. The makers stay installed, so the next createUser needs no
// new set-up.
void SVSqliteMgr::clearSharedInstance() {
  SVUserDB::sharedInstance()->releaseUser();
  relations()->releaseUser();
  chat()->releaseUser();
  other()->releaseUser();
  SVNotificationDB::shareNotificationDB()->releaseUser();
}

void SVSqliteMgr::deleteUser(const std::string& userId) { (void)SVDB::deleteUser(userId); }

// A null row is ignored and the result of the insert is dropped; use one of the insert forwards
// below when the outcome matters.
void SVSqliteMgr::addTableObject(const std::shared_ptr<TableObject>& row) {
  if (row) (void)row->toInsertSql();
}

std::shared_ptr<SVModelUserInfo> SVSqliteMgr::getUserInfo() {
  return SVUserDB::sharedInstance()->getUserInfo();
}

// Comes from the relation store, while getUserInfo above reads the user store, so the two can fail
// independently.
std::optional<SVSqliteMgr::Answer> SVSqliteMgr::getAllUserInfo() {
  return relations()->getAllUserInfo();
}

std::optional<SVSqliteMgr::Answer> SVSqliteMgr::queryFriendsByGroupId(const std::string& groupId,
                                                                      int relationType) {
  return relations()->queryFriendsByGroupId(groupId, relationType);
}

// The relation store takes this id as text, so 17 is passed as "17"; getGroupByGroupId passes the
// number itself.
bool SVSqliteMgr::deleteGroupInfoWithGroupID(int groupId) {
  return relations()->deleteGroupInfowithGroupID(std::to_string(groupId));
}

bool SVSqliteMgr::updateUser(const std::shared_ptr<ModelObject>& user) {
  return relations()->updateUser(user);
}

std::shared_ptr<ModelObject> SVSqliteMgr::queryUserInfoByUserID(const std::string& userId) {
  return relations()->queryUserInfoByUserID(userId);
}

bool SVSqliteMgr::insertUserInfoArr(const Answer& users) {
  return relations()->insertUserInfoArr(users);
}

std::optional<SVSqliteMgr::Answer> SVSqliteMgr::queryUserInfoByUserIDs(
    const std::vector<std::string>& userIds) {
  return relations()->queryUserInfoByUserIDs(userIds);
}

std::optional<SVSqliteMgr::Answer> SVSqliteMgr::getAllGroupInfo() {
  return relations()->getAllGroupInfo();
}

bool SVSqliteMgr::deleteAllGroupInfo() { return relations()->deleteAllGroupInfo(); }

std::shared_ptr<ModelObject> SVSqliteMgr::getGroupByGroupId(int groupId) {
  return relations()->getGroupByGroupId(groupId);
}

bool SVSqliteMgr::deleteAllGroupDetail() { return relations()->deleteAllGroupDetail(); }

std::optional<SVSqliteMgr::Rows> SVSqliteMgr::getMsgBySessionId(int sessionId, int page,
                                                                int pageSize) {
  return chat()->getMsgBySessionId(sessionId, page, pageSize);
}

// The page size comes first here but last in getMsgBySessionId. Both are ints, so swapped
// arguments would still compile.
int SVSqliteMgr::getMessageTotalPages(int pageSize, int sessionId) {
  return chat()->getMessageTotalPages(pageSize, sessionId);
}

bool SVSqliteMgr::deleteMessageBySessionId(int sessionId, int autoID) {
  return chat()->deleteMessageBySessionId(sessionId, autoID);
}

// Names a session only, where deleteMessageBySessionId above also takes the autoID of a message.
bool SVSqliteMgr::deleteMessageWithsesessionId(int sessionId) {
  return chat()->deleteMessageWithsessionId(sessionId);
}

bool SVSqliteMgr::updateMessage(const Row& message) { return chat()->updateMessage(message); }

std::optional<SVSqliteMgr::Rows> SVSqliteMgr::getMessageDataWithMediaPath(const std::string& path) {
  return chat()->getMessageDataWithMediaPath(path);
}

void SVSqliteMgr::changeAllMsgStatusToFailed() { chat()->changeAllMsgStatusToFailed(); }

void SVSqliteMgr::delAllMsg() { chat()->delAllMsg(); }

std::optional<SVSqliteMgr::Rows> SVSqliteMgr::queryMessageWithAutoID(int autoID, int sessionId,
                                                                     int count) {
  return chat()->queryMessageWithAutoID(autoID, sessionId, count);
}

// Takes no count, unlike the queries before and after it, so the caller cannot limit the size of
// the answer.
std::optional<SVSqliteMgr::Rows> SVSqliteMgr::queryRangeMessageAfterAutoID(int autoID,
                                                                           int sessionId) {
  return chat()->queryRangeMessageAfterAutoID(autoID, sessionId);
}

std::optional<SVSqliteMgr::Rows> SVSqliteMgr::queryLastMessageWithAutoID(int autoID, int sessionId,
                                                                         int count) {
  return chat()->queryLastMessageWithAutoID(autoID, sessionId, count);
}

// The session comes first here, while the three queries above take autoID first; the compiler
// cannot catch a mix-up of two ints.
SVSqliteMgr::Row SVSqliteMgr::queryMessageDataWithAutoID(int sessionId, int autoID) {
  return chat()->queryMessageDataWithAutoID(sessionId, autoID);
}

int SVSqliteMgr::insertIntoDatabaseOfMediaTypeWithMessageData(const Row& message) {
  return chat()->insertIntoDatabaseOfMediaTypeWithMessageData(message);
}

int SVSqliteMgr::insertIntoDatabaseWithMessageData(const Row& message) {
  return chat()->insertIntoDatabaseWithMessageData(message);
}

// Reaches addMessageDataAndInsert, a different store call from the one behind
// insertIntoDatabaseWithMessageData.
int SVSqliteMgr::insetMessageData(const Row& message) {
  return chat()->addMessageDataAndInsert(message);
}

SVSqliteMgr::Row SVSqliteMgr::getSessionHisByUIdAndSessType(int userId, int sessionType) {
  return chat()->getSessionHisByUIdAndSessType(userId, sessionType);
}

SVSqliteMgr::Row SVSqliteMgr::getSessionHisBysessionType(int sessionType) {
  return chat()->getSessionHisBySessionType(sessionType);
}

// Makes the same store call as getSessionHisBysessionType and adds no filter of its own, so the
// sessionType passed in alone decides what is found.
SVSqliteMgr::Row SVSqliteMgr::getSessionHisBysessionTypeofHomeWork(int sessionType) {
  return chat()->getSessionHisBySessionType(sessionType);
}

// Shares its name with the lookup by user and type, but without arguments it answers a list that
// may be absent instead of a single row.
std::optional<SVSqliteMgr::Rows> SVSqliteMgr::getSessionHisByUIdAndSessType() {
  return chat()->getSessionHisByUIdAndSessType();
}

bool SVSqliteMgr::updateSession(const Row& session) { return chat()->updateSession(session); }

bool SVSqliteMgr::deleteSessionByUIdAndSessType(int userId, int sessionType) {
  return chat()->deleteSessionByUIdAndSessType(userId, sessionType);
}

bool SVSqliteMgr::deleteSessionHistoryByUserId(int userId) {
  return chat()->deleteSessionHistoryByUserId(userId);
}

void SVSqliteMgr::delAllSession() { chat()->delAllSession(); }

bool SVSqliteMgr::deleteAllMediaMessageRecordFromDatabase() {
  return chat()->deleteAllMediaMessageRecordFromDatabase();
}

// From here on the forwards go to SVOtherDB, which needs no maker. Before createUser has bound it,
// it answers its own failure values.
std::optional<SVOtherDB::Favorites> SVSqliteMgr::querFavoriteByType(int contentType) {
  return other()->querFavoriteByType(contentType);
}

void SVSqliteMgr::updateFavorite(const std::shared_ptr<Favorite>& favorite) {
  other()->updateFavorite(favorite);
}

std::optional<SVOtherDB::Favorites> SVSqliteMgr::getFavoriteByFilePath(const std::string& path) {
  return other()->getFavoriteByFilePath(path);
}

void SVSqliteMgr::deleteFavoriteId(int autoID) { other()->deleteFavoriteId(autoID); }

void SVSqliteMgr::clearFavorite() { other()->clearFavorite(); }

std::optional<SVOtherDB::ShakeInfos> SVSqliteMgr::queryShakeInfo() {
  return other()->queryShakeInfo();
}

void SVSqliteMgr::deleteShakeInfoByUserID(int userID) { other()->deleteShakeInfoByUserID(userID); }

void SVSqliteMgr::clearShakeInfo() { other()->clearShakeInfo(); }

bool SVSqliteMgr::deleteAllNotification() { return other()->deleteAllNotification(); }

std::optional<SVOtherDB::Notifications> SVSqliteMgr::getRecordeFromDatabaseWithType(int msgType) {
  return other()->getRecordeFromDatabaseWithType(msgType);
}

// An empty list stands for no kinds, no match and a failed query alike; the forward for a single
// kind above can answer nullopt instead.
SVOtherDB::Notifications SVSqliteMgr::getRecordeFromDatabaseWithTypeArr(
    const std::vector<int>& msgTypes) {
  return other()->getRecordeFromDatabaseWithTypeArr(msgTypes);
}

// Off the main thread this returns only after the change has been posted there, so do not call it
// while holding a lock that a listener on the main thread may want.
bool SVSqliteMgr::stampLastReadTag() { return other()->stampLastReadTag(); }

bool SVSqliteMgr::stampLastReadTagWithType(int msgType) {
  return other()->stampLastReadTagWithType(msgType);
}

int SVSqliteMgr::getLastUnReadCountWithType(int msgType) {
  return other()->getLastUnReadCountWithType(msgType);
}

int SVSqliteMgr::getLastUnreadCount() { return other()->getLastUnreadCount(); }

int SVSqliteMgr::getDatabaseRecordCount() { return other()->getDatabaseRecordCount(); }

// Counts unread rows whether stamped or not. With three unread notices of a kind, one of them
// stamped, this gives 3 and getLastUnReadCountWithType gives 2.
int SVSqliteMgr::getUnreadRecordCountWithTypes(const std::vector<int>& msgTypes) {
  return other()->getUnreadRecordCountWithTypes(msgTypes);
}

bool SVSqliteMgr::stampDatabaseRecordIsDealWith(int autoID, int state) {
  return other()->stampDatabaseRecordIsDealWith(autoID, state);
}

int SVSqliteMgr::getDealWithStateWithAutoID(int autoID) {
  return other()->getDealWithStateWithAutoID(autoID);
}

std::shared_ptr<SVNotification> SVSqliteMgr::getRecoredWithAutoID(int autoID) {
  return other()->getRecoredWithAutoID(autoID);
}

std::optional<std::string> SVSqliteMgr::getLastNotificationMsgTitle() {
  return other()->getLastNotificationMsgTitle();
}

// Uses the same query as getLastNotificationMsgTitle; on an empty table this gives null and the
// title gives nullopt.
std::shared_ptr<SVNotification> SVSqliteMgr::getLastRecordOfDatabase() {
  return other()->getLastRecordOfDatabase();
}

// Only the autoID of the notice is used to find the row; its other fields may be stale.
bool SVSqliteMgr::deleteRecordFromDatabase(const SVNotification& notification) {
  return other()->deleteRecordFromDatabase(notification);
}

bool SVSqliteMgr::updataDatabase(const SVNotification& notification) {
  return other()->updataDatabase(notification);
}

// The notice does not receive its new autoID, so a later update or delete needs one read back from
// the store.
bool SVSqliteMgr::insertIntoDatabase(const SVNotification& notification) {
  return other()->insertIntoDatabase(notification);
}
