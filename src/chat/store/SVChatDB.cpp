#include "chat/store/SVChatDB.h"

#include <chrono>
#include <map>

#include "chat/store/ChatMessageTables.h"
#include "chat/store/ChatSessionRows.h"
#include "chat/store/IncomingBatch.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVMediaMessage.h"
#include "foundation/files/SafePathName.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

constexpr int kDefaultPageCount = 10;
constexpr int32_t kArticlesContent = 5;
constexpr size_t kChatStatementCache = 128;

// A conversation renamed from the relation lists: the recent list, perhaps
// shown before the lists arrived, reads it again.
bool announcedIfWritten(bool written) {
  if (written) rt::postNotificationOnMainQueue(SessionHistory::kChangeNotification);
  return written;
}
// WAL with synchronous NORMAL: a commit is written to the log before it is
// reported (and a received message acknowledged), so it survives the program
// being killed at any point; the log is synced at checkpoints, not at every
// commit, so a power failure may lose the last commits. "FULL" syncs at every
// commit (about one disk sync per offline page; see docs/PERFORMANCE.md).
constexpr const char* kSynchronous = "NORMAL";

int64_t chatNowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

// What the lookups need, beside the tables (whose definitions stay as they are).
constexpr const char* kChatIndexes[] = {
    "CREATE INDEX IF NOT EXISTS t_session_history_pair ON t_session_history(userId, sessionType)",
    "CREATE INDEX IF NOT EXISTS t_session_history_recent ON t_session_history(isHidden, modifyTime)",
    // Covers the unread total, which then never reads the rows themselves.
    "CREATE INDEX IF NOT EXISTS t_session_history_unread ON t_session_history(isHidden, sessionType, unreadMsg)",
    "CREATE INDEX IF NOT EXISTS t_mediaMessage_super ON t_mediaMessage(superAutoID)",
};

std::string messageTable(int sessionId) { return ChatMessageTables::name(sessionId); }

std::shared_ptr<MessageData> asMessage(const SVChatDB::Row& row) { return std::dynamic_pointer_cast<MessageData>(row); }

}  // namespace

std::shared_ptr<SVChatDB> SVChatDB::shareChatDB() { return SharedInstance<SVChatDB>::get(); }

bool SVChatDB::createDataBaseWithUserID(const std::string& userId) {
  if (!SafePathName::isSafeSegment(userId)) return false;
  const std::filesystem::path folder = directory().value_or(storeFolder(userId));
  if (!ensureFolder(folder)) return false;
  setDatabase(SQLiteConnection::connectionWithPath(folder / ("chat_" + userId + ".sqlite")));
  return database() != nullptr;
}

bool SVChatDB::createUser(const std::string& userId) {
  setUserID(userId);
  {
    std::lock_guard<std::mutex> guard(operateLock());
    (void)createDataBaseWithUserID(userId);
    auto db = database();
    if (!db) return false;
    db->setOwnerSerialises(true);  // every use runs under the store's lock
    if (!db->open()) return false;
    db->setKeepsOpen(true);
    db->setStatementCacheCapacity(kChatStatementCache);
    // WAL: a commit is one append to the log; readers never wait on writers.
    (void)db->executeStatements("PRAGMA journal_mode=WAL; PRAGMA synchronous=" + std::string(kSynchronous) + ";");
    createTableAndAlterWithObject(&svRowClass<SessionHistory>);
    createTableAndAlterWithObject(&svRowClass<SVMediaMessage>);
    if (db->beginTransaction()) {
      for (const char* sql : kChatIndexes) (void)db->executeUpdate(sql);
      for (int id : ChatMessageTables::ids(*db)) (void)ChatMessageTables::make(*db, id);
      if (!db->commit()) (void)db->rollback();
    }
  }
  // Outside the store's lock: the pipeline takes its own lock, then the store's.
  SVCHChatDbOperation::sharedOperation()->storeWaitingMessages();
  return true;
}

bool SVChatDB::inTransaction(const std::function<bool(SQLiteConnection&)>& body) {
  bool done = false;
  (void)executeOperate([&](SQLiteConnection& db) {
    if (!db.beginTransaction()) return;
    if (body(db) && db.commit()) {
      done = true;
      return;
    }
    (void)db.rollback();
  });
  return done;
}

bool SVChatDB::setMessageSendStatus(int32_t sessionId, int32_t autoID, int32_t status) {
  // The table name is built from a number, never from text.
  if (sessionId <= 0) return false;
  return executeChange("update t_message_data_" + std::to_string(sessionId) + " set msgSendStatus=?,isRead=? where autoID=?",
                       {status, 0, autoID});
}

bool SVChatDB::executeChange(const std::string& sql, const std::vector<rt::Json>& args) {
  bool changed = false;
  (void)executeOperate([&](SQLiteConnection& db) { changed = db.executeUpdate(sql, args) && db.changes() > 0; });
  return changed;
}

void SVChatDB::releaseUser() {
  SVCHChatDbOperation::sharedOperation()->dropWaitingMessages();
  SVDB::releaseUser();
}

// --- messages ---------------------------------------------------------------

std::optional<SVChatDB::Rows> SVChatDB::decodedMessages(const std::string& sql) {
  auto rows = executeQuery(sql, &svRowClass<MessageData>);
  if (rows) {
    for (auto& row : *rows) {
      auto message = asMessage(row);
      message->dataToObject();
      if (message->contentType == kArticlesContent) {
        message->subMessage = getRecordFromDatabaseWithSuperAutoID(message->autoID)
                                  .value_or(std::vector<std::shared_ptr<SVMediaMessage>>{});
      }
    }
  }
  return rows;
}

std::optional<std::vector<std::shared_ptr<SVMediaMessage>>> SVChatDB::getRecordFromDatabaseWithSuperAutoID(
    int superAutoID) {
  auto rows = executeSelectWithObjectClass(&svRowClass<SVMediaMessage>,
                                           "select * from t_mediaMessage where superAutoID=?", {superAutoID});
  if (!rows) return std::nullopt;
  return svRowsAs<SVMediaMessage>(*rows);
}

std::optional<SVChatDB::Rows> SVChatDB::getMsgBySessionId(int sessionId, int page, int pageSize) {
  if (page < 1 || pageSize < 1) return std::nullopt;
  return decodedMessages("select * from " + messageTable(sessionId) + " order by autoID desc limit " +
                         std::to_string(pageSize) + " offset " + std::to_string((page - 1) * pageSize));
}

int SVChatDB::getMessageTotalPages(int pageSize, int sessionId) {
  if (pageSize < 1) return 0;
  int count = 0;
  executeQuery("select count(*) as total from " + messageTable(sessionId),
               [&](bool hasRow, const SQLiteResultSet* row) {
                 if (hasRow) count = row->intForColumn("total");
               });
  return (count + pageSize - 1) / pageSize;
}

bool SVChatDB::deleteMessageBySessionId(int sessionId, int autoID) {
  (void)executeUpdateUseMultipleArgument("delete from " + messageTable(sessionId) + " where autoID=? ", {autoID});
  return true;
}

bool SVChatDB::deleteMessageWithsessionId(int sessionId) {
  return executeUpdata("delete from " + messageTable(sessionId) + " ");
}

bool SVChatDB::updateMessage(const Row& message) {
  auto row = asMessage(message);
  return row && row->updateRow();
}

std::optional<SVChatDB::Rows> SVChatDB::getMessageDataWithMediaPath(const std::string& path) {
  return executeSelectWithObjectClass(&svRowClass<MessageData>, "select * from t_message_data where mediaPath=?",
                                      {path});
}

std::vector<int> SVChatDB::allSessionIds() {
  std::vector<int> ids;
  executeQuery("select autoID from t_session_history", [&](bool hasRow, const SQLiteResultSet* row) {
    if (hasRow) ids.push_back(row->intForColumn("autoID"));
  });
  return ids;
}

void SVChatDB::changeAllMsgStatusToFailed() {
  for (int id : allSessionIds()) {
    (void)executeUpdata("update " + messageTable(id) + " set msgSendStatus=2 where msgSendStatus=3");
  }
}

void SVChatDB::delAllMsg() {
  for (int id : allSessionIds()) (void)executeUpdata("delete from " + messageTable(id));
}

std::optional<SVChatDB::Rows> SVChatDB::queryLastMessageWithAutoID(int autoID, int sessionId, int count) {
  std::string sql = "select * from " + messageTable(sessionId) + " where sessionID=" + std::to_string(sessionId);
  if (autoID != 0) sql += " and autoID<" + std::to_string(autoID);
  sql += " order by autoID desc limit " + std::to_string(count == 0 ? kDefaultPageCount : count);
  return decodedMessages(sql);
}

std::optional<SVChatDB::Rows> SVChatDB::queryMessageWithAutoID(int autoID, int sessionId, int count) {
  return queryLastMessageWithAutoID(autoID, sessionId, count);
}

std::optional<SVChatDB::Rows> SVChatDB::queryRangeMessageAfterAutoID(int autoID, int sessionId) {
  std::string sql = "select * from " + messageTable(sessionId) + " where sessionID=" + std::to_string(sessionId);
  if (autoID != 0) sql += " and autoID>" + std::to_string(autoID);
  return decodedMessages(sql);
}

SVChatDB::Row SVChatDB::queryMessageDataWithAutoID(int sessionId, int autoID) {
  auto rows = executeSelectWithObjectClass(&svRowClass<MessageData>,
                                           "select * from " + messageTable(sessionId) + " where autoID = ?", {autoID});
  if (!rows || rows->empty()) return nullptr;
  return rows->front();
}

int SVChatDB::insertIntoDatabaseOfMediaTypeWithMessageData(const Row& message) {
  auto row = asMessage(message);
  return row ? insertIntoDatabaseOfMediaTypeWithMessageData(*row) : 0;
}

int SVChatDB::insertIntoDatabaseWithMessageData(const Row& message) {
  return insertIntoDatabaseOfMediaTypeWithMessageData(message);
}

int SVChatDB::insertIntoDatabaseOfMediaTypeWithMessageData(MessageData& message) {
  int result = 0;
  // One open file and the store's lock from the duplicate check to the read
  // back, so the row read back is the row inserted.
  (void)executeOperate([&](SQLiteConnection& db) {
    if (message.creatTime == 0) {
      message.creatTime =
          std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
    }
    if (!message.msgID.empty()) {
      auto existing = db.executeQuery(ChatMessageTables::lookupSql(message.sessionID), {message.msgID});
      if (!existing || existing->next()) return;  // a duplicate, or no such table
    }
    if (!db.executeUpdate(ChatMessageTables::insertSql(message.sessionID), message.insertValues())) return;
    // Under the lock on one connection: the row just inserted.
    result = static_cast<int>(db.lastInsertRowId());
    if (!message.subMessage) return;
    for (const auto& item : *message.subMessage) {
      if (!item) continue;
      item->superAutoID = result;
      (void)item->insertIntoDatabaseNotSafety(db);  // an item's failure leaves the message stored
    }
  });
  message.autoID = result;
  return result;
}

// --- conversations ----------------------------------------------------------

std::vector<std::shared_ptr<SessionHistory>> SVChatDB::sessions(const std::string& sql) {
  auto rows = executeQuery(sql, &svRowClass<SessionHistory>);
  return rows ? svRowsAs<SessionHistory>(*rows) : std::vector<std::shared_ptr<SessionHistory>>{};
}

std::shared_ptr<SessionHistory> SVChatDB::lastSession(const std::string& sql) {
  auto rows = sessions(sql);
  return rows.empty() ? nullptr : rows.back();
}

SVChatDB::Row SVChatDB::getSessionHisByUIdAndSessType(int userId, int sessionType) {
  // Values bound, so one kept statement serves every peer (a synchronisation
  // asks for thousands of them).
  auto rows = executeSelectWithObjectClass(&svRowClass<SessionHistory>,
                                           "select * from t_session_history where userId=? and sessionType=?",
                                           {userId, sessionType});
  if (!rows) return nullptr;
  auto sessions = svRowsAs<SessionHistory>(*rows);
  return sessions.empty() ? nullptr : sessions.back();
}

SVChatDB::Row SVChatDB::getSessionHisBySessionType(int sessionType) {
  return lastSession("select * from t_session_history where sessionType=" + std::to_string(sessionType));
}

int SVChatDB::getSessionHisByUIdUserTypeToSeddionId(int userId, int sessionType) {
  auto session = std::dynamic_pointer_cast<SessionHistory>(getSessionHisByUIdAndSessType(userId, sessionType));
  return session ? session->autoID : 0;
}

namespace {
constexpr const char* kVisibleSessionsSql =
    "select autoID,userId,userName,avatar ,sessionType ,msgType,contentType,msgContent,creatTime,modifyTime,"
    "unreadMsg ,institutionName,institutionId,isHidden,reserve from t_session_history where isHidden = 0 order by "
    "modifyTime desc";
}  // namespace

std::optional<SVChatDB::Rows> SVChatDB::getSessionHisByUIdAndSessType() {
  return executeQuery(std::string(kVisibleSessionsSql) + " limit 0 , " + std::to_string(kRecentLimit),
                      &svRowClass<SessionHistory>);
}

std::vector<std::shared_ptr<SessionHistory>> SVChatDB::getAllVisibleSessionHistory() {
  return sessions(kVisibleSessionsSql);
}

bool SVChatDB::updateSession(const Row& session) {
  auto row = std::dynamic_pointer_cast<SessionHistory>(session);
  return row && row->toUpdateSql().has_value();
}

bool SVChatDB::updateSessionNameAndAvatar(int userId, int sessionType, const std::string& name,
                                          const std::string& avatar) {
  auto session = std::dynamic_pointer_cast<SessionHistory>(getSessionHisByUIdAndSessType(userId, sessionType));
  if (!session || (session->userName == name && session->avatar == avatar)) return false;
  return announcedIfWritten(executeUpdateUseMultipleArgument(
      "update t_session_history set userName=?, avatar=? where autoID=?", {name, avatar, session->autoID}));
}

bool SVChatDB::nameUnnamedSession(int userId, int sessionType, const std::string& name, const std::string& avatar) {
  if (name.empty()) return false;
  auto session = std::dynamic_pointer_cast<SessionHistory>(getSessionHisByUIdAndSessType(userId, sessionType));
  if (!session || !(session->userName.empty() || session->userName == std::to_string(userId))) return false;
  return announcedIfWritten(
      executeUpdateUseMultipleArgument("update t_session_history set userName=?, avatar=? where autoID=?",
                                       {name, session->avatar.empty() ? avatar : session->avatar, session->autoID}));
}

bool SVChatDB::deleteSessionByUIdAndSessType(int userId, int sessionType) {
  // Each row goes with its message table, so no table is left without its row.
  return inTransaction([&](SQLiteConnection& db) {
    std::vector<int> ids;
    auto rows = db.executeQuery("select autoID from t_session_history where userId=? and sessionType=?",
                                {userId, sessionType});
    while (rows && rows->next()) ids.push_back(rows->intForColumn("autoID"));
    rows.reset();
    for (int id : ids) {
      if (!db.executeUpdate("drop table if exists " + messageTable(id))) return false;
    }
    return db.executeUpdate("delete from t_session_history where userId=? and sessionType=?", {userId, sessionType});
  });
}

bool SVChatDB::deleteSessionByAutoID(int autoID) {
  return executeUpdateUseMultipleArgument("delete from t_session_history where autoID=?", {autoID});
}

bool SVChatDB::dropMessageAndSessionDataWithSessionId(int autoID) {
  if (autoID == 0) return false;
  return inTransaction([&](SQLiteConnection& db) {
    return db.executeUpdate("delete from t_session_history where autoID=?", {autoID}) &&
           db.executeUpdate("drop table if exists " + messageTable(autoID));
  });
}

bool SVChatDB::dropAllMessageHistory() {
  // Every message table of the file, hidden conversations and those beyond
  // the recent list's 50 included.
  return inTransaction([&](SQLiteConnection& db) {
    for (int id : ChatMessageTables::ids(db)) {
      if (!db.executeUpdate("drop table " + messageTable(id))) return false;
    }
    return db.executeUpdate("delete  from t_session_history ") && db.executeUpdate("delete from t_mediaMessage");
  });
}

bool SVChatDB::deleteSessionHistoryByUserId(int userId) {
  return executeUpdateUseMultipleArgument("delete from t_session_history where userId=?", {userId});
}

void SVChatDB::delAllSession() { (void)executeUpdata("delete  from t_session_history "); }

bool SVChatDB::deleteAllMediaMessageRecordFromDatabase() { return executeUpdata("delete from t_mediaMessage"); }

bool SVChatDB::deleteClassSessionByType(int sessionType) {
  return executeUpdateUseMultipleArgument(
      "update t_session_history set isHidden=1 where userId < ? and sessionType=?", {kClassIdThreshold, sessionType});
}

// --- migration of the older single table ------------------------------------

bool SVChatDB::shouldBeginDataMerge() {
  bool found = false;
  executeQuery("select sql from sqlite_master  where name = ? and type = 'table' ",
               [&](bool hasRow, const SQLiteResultSet*) { found = found || hasRow; }, {"t_message_data"});
  return found;
}

std::optional<std::vector<std::shared_ptr<SessionHistory>>> SVChatDB::getOldSessionHistory() {
  // sessionType is left out of the columns, so every row reads as kind 0.
  auto rows = sessions(
      "select autoID,userId,userName,avatar ,msgType,contentType,msgContent,creatTime,modifyTime,unreadMsg "
      ",institutionName,institutionId,isHidden,reserve from t_session_history where sessionType = 1 order by autoID");
  if (rows.empty()) return std::nullopt;
  return rows;
}

bool SVChatDB::resetHistoryTable() {
  if (!executeUpdata("drop table t_session_history")) return false;
  return executeUpdata(SessionHistory::kCreateTableSql);
}

std::optional<SVChatDB::Rows> SVChatDB::getMessageDataWithSessionID(int oldSessionId) {
  return executeSelectWithObjectClass(&svRowClass<MessageData>, "select * from t_message_data where sessionid = ?",
                                      {oldSessionId});
}

void SVChatDB::startLowerVersionDataMergeCompleteBlock(std::function<void(bool)> block) {
  mergeCompleteBlock_ = std::move(block);
  const auto old = getOldSessionHistory().value_or(std::vector<std::shared_ptr<SessionHistory>>{});
  (void)resetHistoryTable();
  // Old conversation id -> the autoID its new row was given.
  std::vector<std::pair<int, int>> idMap;
  for (const auto& session : old) {
    const int oldId = session->autoID;
    session->sessionType = 0;
    (void)session->toInsertSql();
    if (oldId != 0 && session->autoID != 0) idMap.emplace_back(oldId, session->autoID);
  }
  copyAllMessageDataToNewTablesWithArr(idMap);
}

void SVChatDB::copyAllMessageDataToNewTablesWithArr(const std::vector<std::pair<int, int>>& idMap) {
  bool copied = false;
  for (const auto& [oldId, newId] : idMap) {
    const auto rows = getMessageDataWithSessionID(oldId);
    if (!rows) continue;
    for (const auto& row : *rows) {
      auto message = asMessage(row);
      // The old blob is carried over as it is: the content models are not
      // decoded, so the insert must not rebuild it from empty models.
      message->sessionID = newId;
      (void)insertIntoDatabaseOfMediaTypeWithMessageData(*message);
      copied = true;
    }
  }
  // An older table that gave nothing to copy is dropped here, so the next
  // login does not rebuild the conversation table again.
  if (!copied) (void)dropLowerVersionDatabase();
  auto block = std::move(mergeCompleteBlock_);
  mergeCompleteBlock_ = nullptr;
  if (block) block(copied);
}

bool SVChatDB::dropLowerVersionDatabase() { return executeUpdata("drop table t_message_data"); }

// --- received messages, send results, totals ----------------------------------

int32_t SVChatDB::insertSession(SessionHistory& session) {
  int32_t id = 0;
  const bool done = inTransaction([&](SQLiteConnection& db) {
    id = ChatSessionRows::insert(db, session);
    return id != 0 && ChatMessageTables::make(db, id);
  });
  session.autoID = done ? id : 0;
  return session.autoID;
}

bool SVChatDB::updateSessionRow(const SessionHistory& session) {
  bool changed = false;
  (void)executeOperate([&](SQLiteConnection& db) { changed = ChatSessionRows::update(db, session) && db.changes() > 0; });
  return changed;
}

SVChatDB::IncomingResult SVChatDB::storeIncoming(const std::vector<Incoming>& batch) {
  IncomingResult result;
  if (batch.empty()) {
    result.committed = true;
    return result;
  }
  const int64_t now = chatNowSeconds();
  result.committed = inTransaction([&](SQLiteConnection& db) {
    return IncomingBatch::write(db, batch, now, result);
  });
  if (!result.committed) {
    for (const auto& in : batch) in.message->autoID = 0;
    result.stored.assign(batch.size(), false);
  }
  return result;
}

std::shared_ptr<MessageData> SVChatDB::recordSendResult(int32_t counterpart, int32_t kind, int32_t autoID,
                                                        const std::string& msgID, int32_t status,
                                                        std::optional<int64_t> createTime) {
  const int sessionId = getSessionHisByUIdUserTypeToSeddionId(counterpart, kind);
  if (sessionId == 0 || autoID == 0) return nullptr;
  std::string sql = "update " + messageTable(sessionId) + " set msgID=?,msgSendStatus=?";
  std::vector<rt::Json> args{msgID, status};
  if (createTime) {
    sql += ",creatTime=?";
    args.emplace_back(*createTime);
  }
  sql += " where autoID=?";
  args.emplace_back(autoID);
  if (!executeChange(sql, args)) return nullptr;
  auto row = asMessage(queryMessageDataWithAutoID(sessionId, autoID));
  if (row) row->dataToObject();
  return row;
}

int32_t SVChatDB::unreadTotal() {
  int32_t total = 0;
  executeQuery(
      "select total(unreadMsg) as total from t_session_history where isHidden=0 and sessionType<>?",
      [&](bool hasRow, const SQLiteResultSet* row) {
        if (hasRow) total = static_cast<int32_t>(row->doubleForColumn("total"));
      },
      {kSubscriptionKind});
  return total;
}
