#pragma once

// SVChatDB: the signed-in user's chat store, Documents/database/<uid>/
// chat_<uid>.sqlite (or `directory` when set): the conversations
// (t_session_history, SessionHistory rows), one message table per conversation
// (t_message_data_<autoID>, MessageData rows) and the broadcast items
// (t_mediaMessage). It is the foundation's ChatStoreInterface, so the store
// facade SVSqliteMgr binds it at login and forwards to it; installChatStore()
// installs it there. It also migrates files of the older single-table layout
// (t_message_data).
//
// One per process (shareChatDB), made on first use. The file stays open while
// a user is bound (WAL journal, prepared statements kept), so SQLite reads the
// schema of the many message tables once per login, not at every operation;
// every operation still runs under SVDB's one lock. Indexes that the lookups
// need (message id per table, conversation pair, recent order, broadcast
// items) are added beside the tables, which keep their definitions. Received
// messages are stored a batch per transaction (storeIncoming), so a batch is
// durable before its acknowledgement. Failures are values: false, 0, nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/store/ChatRelationNames.h"
#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "foundation/store/ChatStoreInterface.h"
#include "foundation/store/SVDB.h"

class SVChatDB : public SVDB, public ChatStoreInterface {
 public:
  using Row = ChatStoreInterface::Row;
  using Rows = ChatStoreInterface::Rows;
  static constexpr int32_t kClassIdThreshold = 70000000;
  static constexpr int kRecentLimit = 50;

  static constexpr int32_t kSubscriptionKind = 7;

  static std::shared_ptr<SVChatDB> shareChatDB();

  // One received message ready to store: its row (content blob built), its
  // conversation kind and the conversation's counterpart id.
  struct Incoming {
    std::shared_ptr<MessageData> message;
    int32_t kind = 0;
    int32_t counterpart = 0;
    // The counterpart's name and avatar, for a conversation made for it.
    std::optional<ChatRelationNames::Party> party;
  };
  struct IncomingResult {
    bool committed = false;     // the whole batch is on disk (or nothing of it)
    std::vector<bool> stored;   // per message: a new row (false: a duplicate)
    // The conversations that took a new message, as written.
    std::vector<std::shared_ptr<SessionHistory>> sessions;
  };
  // Stores the batch in one transaction, in order: each message's
  // conversation is found or made (with its message table), a message whose
  // non-empty msgID its table holds already is a duplicate, every other one is
  // inserted (send status 1); each conversation that took a new message is
  // written once with the preview and time of its last new message, its
  // unread count raised by its new messages other than information lines,
  // and shown again. A duplicate leaves its conversation row as it was.
  IncomingResult storeIncoming(const std::vector<Incoming>& batch);

  // A send result: writes only the message id, the send status and (when
  // given) the time into the row; the saved row, or null when there is none.
  std::shared_ptr<MessageData> recordSendResult(int32_t counterpart, int32_t kind, int32_t autoID,
                                                const std::string& msgID, int32_t status,
                                                std::optional<int64_t> createTime);
  // A send status the screen learnt: only the status and the read flag (0)
  // of the row; whether a row changed.
  bool setMessageSendStatus(int32_t sessionId, int32_t autoID, int32_t status);
  // The sum of the unread counts of every visible conversation except
  // subscription accounts.
  int32_t unreadTotal();

  // Inserts the conversation row, then makes its message table, in one
  // transaction; the new autoID or 0.
  int32_t insertSession(SessionHistory& session);
  // The conversation's full update by autoID; whether a row was written.
  bool updateSessionRow(const SessionHistory& session);
  // Runs one statement with bound values; whether it succeeded and changed a row.
  bool executeChange(const std::string& sql, const std::vector<rt::Json>& args);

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

  // The broadcast items of a message (by its autoID), or nothing when the
  // query fails.
  std::optional<std::vector<std::shared_ptr<SVMediaMessage>>> getRecordFromDatabaseWithSuperAutoID(int superAutoID);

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
  bool nameUnnamedSession(int userId, int sessionType, const std::string& name, const std::string& avatar) override;
  // Deletes the conversation rows of that pair and their message tables.
  bool deleteSessionByUIdAndSessType(int userId, int sessionType) override;
  bool deleteSessionByAutoID(int autoID);
  // The conversation row and its message table; false for 0 or a failure.
  bool dropMessageAndSessionDataWithSessionId(int autoID);
  // Every message table and every conversation row, in one transaction.
  bool dropAllMessageHistory() override;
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
  // Copies the messages of each old conversation into the table of the new
  // conversation the id map gives it.
  void copyAllMessageDataToNewTablesWithArr(const std::vector<std::pair<int, int>>& idMap);

  // Runs `body` in one transaction on the open file under the store's lock;
  // rolled back when it answers false or the commit fails.
  bool inTransaction(const std::function<bool(SQLiteConnection&)>& body);

  std::function<void(bool)> mergeCompleteBlock_;  // kept during one migration
};
