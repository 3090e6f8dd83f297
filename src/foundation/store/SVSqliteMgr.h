#pragma once

// The one entry point that binds the per-user stores to the signed-in user and
// reaches their everyday operations: every operation either binds the stores
// or forwards to one store's single instance and answers that store's result
// unchanged. The user, other and notification stores are this area's; the
// chat store, the relation store and the relation-event processor belong to
// higher areas, which install makers of their single instances here (until
// then their forwards answer the failure values).
//
// At logout clearSharedInstance releases every store, so that between a
// logout and the next login no store can reach the previous user's files; the
// next createUser binds them to the new user.
//
// One process-wide instance (sharedInstance); no state but the installed
// makers; thread-safe (each store serialises its own operations).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/store/ChatStoreInterface.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/store/RelationStoreInterface.h"

class SVSqliteMgr {
 public:
  using Row = ChatStoreInterface::Row;
  using Rows = ChatStoreInterface::Rows;
  using Answer = RelationStoreInterface::Answer;
  using ChatStoreMaker = std::function<std::shared_ptr<ChatStoreInterface>()>;
  using RelationStoreMaker = std::function<std::shared_ptr<RelationStoreInterface>()>;
  using RelationEventMaker = std::function<std::shared_ptr<RelationEventInterface>()>;

  static std::shared_ptr<SVSqliteMgr> sharedInstance();

  // Installed by the chat and relation areas at start-up.
  void setChatStoreMaker(ChatStoreMaker maker);
  void setRelationStoreMaker(RelationStoreMaker maker);
  void setRelationEventMaker(RelationEventMaker maker);

  // Binds, in order, the user store, the relation store, the chat store, the
  // other store, the notification store and the relation-event processor;
  // every step runs whatever the earlier ones answered.
  void createUser(const std::string& userId);
  // The installed chat store (or the stand-in answering failure values), for
  // callers that need more than the forwards below (the login's migration).
  std::shared_ptr<ChatStoreInterface> chatStore() const { return chat(); }
  // Logout: releases every store's binding.
  void clearSharedInstance();
  void deleteUser(const std::string& userId);
  // The row inserts itself into the store its class writes to.
  void addTableObject(const std::shared_ptr<TableObject>& row);

  // Profile, relations and groups.
  std::shared_ptr<SVModelUserInfo> getUserInfo();
  std::optional<Answer> getAllUserInfo();
  std::optional<Answer> queryFriendsByGroupId(const std::string& groupId, int relationType);
  // No caller: kept because it is part of the chat store offered to the screens.
  bool deleteGroupInfoWithGroupID(int groupId);
  bool updateUser(const std::shared_ptr<ModelObject>& user);
  std::shared_ptr<ModelObject> queryUserInfoByUserID(const std::string& userId);
  bool insertUserInfoArr(const Answer& users);
  std::optional<Answer> queryUserInfoByUserIDs(const std::vector<std::string>& userIds);
  std::optional<Answer> getAllGroupInfo();
  bool deleteAllGroupInfo();
  std::shared_ptr<ModelObject> getGroupByGroupId(int groupId);
  bool deleteAllGroupDetail();

  // Chat messages.
  std::optional<Rows> getMsgBySessionId(int sessionId, int page, int pageSize);
  int getMessageTotalPages(int pageSize, int sessionId);
  bool deleteMessageBySessionId(int sessionId, int autoID);
  // No caller: kept because it is part of the chat store offered to the screens.
  bool deleteMessageWithsesessionId(int sessionId);
  bool updateMessage(const Row& message);
  std::optional<Rows> getMessageDataWithMediaPath(const std::string& path);
  void changeAllMsgStatusToFailed();
  void delAllMsg();
  std::optional<Rows> queryMessageWithAutoID(int autoID, int sessionId, int count);
  std::optional<Rows> queryRangeMessageAfterAutoID(int autoID, int sessionId);
  std::optional<Rows> queryLastMessageWithAutoID(int autoID, int sessionId, int count);
  Row queryMessageDataWithAutoID(int sessionId, int autoID);
  int insertIntoDatabaseOfMediaTypeWithMessageData(const Row& message);
  int insertIntoDatabaseWithMessageData(const Row& message);
  // No caller: kept because it is part of the chat store offered to the screens.
  int insetMessageData(const Row& message);

  // Conversation list.
  Row getSessionHisByUIdAndSessType(int userId, int sessionType);
  // No caller: kept because it is part of the chat store offered to the screens.
  Row getSessionHisBysessionType(int sessionType);
  Row getSessionHisBysessionTypeofHomeWork(int sessionType);
  std::optional<Rows> getSessionHisByUIdAndSessType();
  bool updateSession(const Row& session);
  bool deleteSessionByUIdAndSessType(int userId, int sessionType);
  bool deleteSessionHistoryByUserId(int userId);
  void delAllSession();
  bool deleteAllMediaMessageRecordFromDatabase();

  // Favourites, shake list and system notices (the other store).
  std::optional<SVOtherDB::Favorites> querFavoriteByType(int contentType);
  void updateFavorite(const std::shared_ptr<Favorite>& favorite);
  std::optional<SVOtherDB::Favorites> getFavoriteByFilePath(const std::string& filePath);
  void deleteFavoriteId(int autoID);
  void clearFavorite();
  std::optional<SVOtherDB::ShakeInfos> queryShakeInfo();
  void deleteShakeInfoByUserID(int userID);
  void clearShakeInfo();
  bool deleteAllNotification();
  std::optional<SVOtherDB::Notifications> getRecordeFromDatabaseWithType(int msgType);
  SVOtherDB::Notifications getRecordeFromDatabaseWithTypeArr(const std::vector<int>& msgTypes);
  bool stampLastReadTag();
  bool stampLastReadTagWithType(int msgType);
  int getLastUnReadCountWithType(int msgType);
  int getLastUnreadCount();
  int getDatabaseRecordCount();
  int getUnreadRecordCountWithTypes(const std::vector<int>& msgTypes);
  bool stampDatabaseRecordIsDealWith(int autoID, int state);
  int getDealWithStateWithAutoID(int autoID);
  std::shared_ptr<SVNotification> getRecoredWithAutoID(int autoID);
  std::optional<std::string> getLastNotificationMsgTitle();
  std::shared_ptr<SVNotification> getLastRecordOfDatabase();
  bool deleteRecordFromDatabase(const SVNotification& notification);
  bool updataDatabase(const SVNotification& notification);
  bool insertIntoDatabase(const SVNotification& notification);

 private:
  // The installed store, or a stand-in that answers every failure value.
  std::shared_ptr<ChatStoreInterface> chat() const;
  std::shared_ptr<RelationStoreInterface> relations() const;
  std::shared_ptr<RelationEventInterface> relationEvents() const;
  static std::shared_ptr<SVOtherDB> other() { return SVOtherDB::shareOtherDB(); }

  mutable std::mutex mutex_;  // guards the makers
  ChatStoreMaker chatMaker_;
  RelationStoreMaker relationMaker_;
  RelationEventMaker relationEventMaker_;
};
