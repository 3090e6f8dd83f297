#pragma once

// SVChatDB: the signed-in user's chat store, Documents/database/<uid>/
// chat_<uid>.sqlite (or `directory` when set): the conversations
// (t_session_history, SessionHistory rows), one message table per conversation
// (t_message_data_<autoID>, MessageData rows) and the broadcast items
// (t_mediaMessage). It is the foundation's SVChatStoreInterface, so the store
// facade SVSqliteMgr binds it at login and forwards to it; installChatStore()
// installs it there. It also migrates files of the older single-table layout
// (t_message_data).
//
// One per process (shareChatDB), made on first use. Thread-safe through
// SVDB's discipline (lock, open, run, close per operation). Failures are
// values: false, 0, nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "foundation/store/SVChatStoreInterface.h"
#include "foundation/store/SVDB.h"

class SVChatDB : public SVDB, public SVChatStoreInterface {
 public:
  using Row = SVChatStoreInterface::Row;
  using Rows = SVChatStoreInterface::Rows;
  static constexpr int32_t kClassIdThreshold = 70000000;
  static constexpr int kRecentLimit = 50;

  static std::shared_ptr<SVChatDB> shareChatDB();

  bool createDataBaseWithUserID(const std::string& userId);
  bool createUser(const std::string& userId) override;
  // Lets the user go; messages still waiting for a bound store are dropped.
  void releaseUser() override;

  // Messages.
  std::optional<Rows> getMsgBySessionId(int sessionId, int page, int pageSize) override;
  int getMessageTotalPages(int pageSize, int sessionId) override;
  bool deleteMessageBySessionId(int sessionId, int autoID) override;
  bool deleteMessageWithsessionId(int sessionId) override;
  bool updateMessage(const Row& message) override;
  std::optional<Rows> getMessageDataWithMediaPath(const std::string& path) override;
  void changeAllMsgStatusToFailed() override;
  void delAllMsg() override;
  std::optional<Rows> queryMessageWithAutoID(int autoID, int sessionId, int count) override;
  std::optional<Rows> queryLastMessageWithAutoID(int autoID, int sessionId, int count) override;
  std::optional<Rows> queryRangeMessageAfterAutoID(int autoID, int sessionId) override;
  Row queryMessageDataWithAutoID(int sessionId, int autoID) override;
  int insertIntoDatabaseOfMediaTypeWithMessageData(const Row& message) override;
  int insertIntoDatabaseWithMessageData(const Row& message) override;
  // The insert itself: a duplicate non-empty msgID in the conversation, or a
  // missing table, stores nothing and answers 0.
  int insertIntoDatabaseOfMediaTypeWithMessageData(MessageData& message);

  // Conversations.
  Row getSessionHisByUIdAndSessType(int userId, int sessionType) override;
  Row getSessionHisBySessionType(int sessionType) override;
  int getSessionHisByUIdUserTypeToSeddionId(int userId, int sessionType);
  // The recent list: at most 50 visible conversations, newest change first.
  std::optional<Rows> getSessionHisByUIdAndSessType() override;
  // Every visible conversation, newest change first, without the list's cap.
  std::vector<std::shared_ptr<SessionHistory>> getAllVisibleSessionHistory();
  bool updateSession(const Row& session) override;
  bool updateSessionNameAndAvatar(int userId, int sessionType, const std::string& name,
                                  const std::string& avatar) override;
  bool deleteSessionByUIdAndSessType(int userId, int sessionType) override;
  bool deleteSessionHistoryByUserId(int userId) override;
  void delAllSession() override;
  bool deleteAllMediaMessageRecordFromDatabase() override;
  bool deleteClassSessionByType(int sessionType) override;

  // Migration of the older single table.
  bool shouldBeginDataMerge() override;
  void startLowerVersionDataMergeCompleteBlock(std::function<void(bool)> block) override;
  bool dropLowerVersionDatabase() override;
  std::optional<std::vector<std::shared_ptr<SessionHistory>>> getOldSessionHistory();
  bool resetHistoryTable();
  std::optional<Rows> getMessageDataWithSessionID(int oldSessionId);

 private:
  std::vector<std::shared_ptr<SessionHistory>> sessions(const std::string& sql);
  std::shared_ptr<SessionHistory> lastSession(const std::string& sql);
  std::optional<Rows> decodedMessages(const std::string& sql);
  std::vector<int> allSessionIds();
  void copyAllMessageDataToNewTablesWithArr(const std::vector<int>& oldIds);

  std::function<void(bool)> mergeCompleteBlock_;  // kept during one migration
};
