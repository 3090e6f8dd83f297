#include "chat/store/SVChatDB.h"

#include <chrono>

#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVMediaMessage.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/support/SVSharedInstance.h"
#include "platform/runtime/dispatch/Clock.h"

namespace {

constexpr int kDefaultPageCount = 10;

std::string messageTable(int sessionId) { return "t_message_data_" + std::to_string(sessionId); }

std::shared_ptr<MessageData> asMessage(const SVChatDB::Row& row) { return std::dynamic_pointer_cast<MessageData>(row); }

}  // namespace

std::shared_ptr<SVChatDB> SVChatDB::shareChatDB() { return SVSharedInstance<SVChatDB>::get(); }

bool SVChatDB::createDataBaseWithUserID(const std::string& userId) {
  if (userId.empty()) return false;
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
    if (!db || !db->open()) return false;
    createTableAndAlterWithObject(&svRowClass<SessionHistory>);
    createTableAndAlterWithObject(&svRowClass<SVMediaMessage>);
    db->close();
  }
  // Outside the store's lock: the pipeline takes its own lock, then the store's.
  SVCHChatDbOperation::sharedOperation()->storeWaitingMessages();
  return true;
}

void SVChatDB::releaseUser() {
  SVCHChatDbOperation::sharedOperation()->dropWaitingMessages();
  SVDB::releaseUser();
}

// --- messages ---------------------------------------------------------------

std::optional<SVChatDB::Rows> SVChatDB::decodedMessages(const std::string& sql) {
  auto rows = executeQuery(sql, &svRowClass<MessageData>);
  if (rows) {
    for (auto& row : *rows) asMessage(row)->dataToObject();
  }
  return rows;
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
  if (auto row = asMessage(message)) (void)row->toUpdateSql();
  return true;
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
    const std::string table = messageTable(message.sessionID);
    if (!message.msgID.empty()) {
      auto existing = db.executeQuery("select * from " + table + " where msgID=?", {message.msgID});
      if (existing && existing->next()) return;
    }
    const std::string insert =
        "insert into " + table +
        "(msgID,sessionID,userId,userName,avatar,msgType,contentType,msgContent,mediaUrl,mediaPath,creatTime,"
        "mediaDuration ,msgSendStatus,reserve,msgRect,msgViewRect,receiveName, machineRoom,fromappid,toappid,"
        "msgContentData) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
    if (!db.executeUpdate(insert, message.insertValues())) return;
    auto last = db.executeQuery("select * from " + table + " order by autoID desc limit 1");
    if (!last || !last->next()) return;
    result = last->intForColumn("autoID");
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
  return lastSession("select * from t_session_history where userId=" + std::to_string(userId) +
                     " and sessionType=" + std::to_string(sessionType));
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
  if (auto row = std::dynamic_pointer_cast<SessionHistory>(session)) (void)row->toUpdateSql();
  return true;
}

bool SVChatDB::updateSessionNameAndAvatar(int userId, int sessionType, const std::string& name,
                                          const std::string& avatar) {
  auto session = std::dynamic_pointer_cast<SessionHistory>(getSessionHisByUIdAndSessType(userId, sessionType));
  if (!session || (session->userName == name && session->avatar == avatar)) return false;
  return executeUpdateUseMultipleArgument("update t_session_history set userName=?, avatar=? where autoID=?",
                                          {name, avatar, session->autoID});
}

bool SVChatDB::deleteSessionByUIdAndSessType(int userId, int sessionType) {
  (void)executeUpdateUseMultipleArgument("delete from t_session_history where userId=? and sessionType=?",
                                         {userId, sessionType});
  return true;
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
  std::vector<int> oldIds;
  for (const auto& session : old) {
    if (session->autoID != 0) oldIds.push_back(session->autoID);
    session->sessionType = 0;
    (void)session->toInsertSql();
  }
  copyAllMessageDataToNewTablesWithArr(oldIds);
}

void SVChatDB::copyAllMessageDataToNewTablesWithArr(const std::vector<int>& oldIds) {
  bool copied = false;
  for (std::size_t i = 0; i < oldIds.size(); ++i) {
    const auto rows = getMessageDataWithSessionID(oldIds[i]);
    if (!rows) continue;
    for (const auto& row : *rows) {
      auto message = asMessage(row);
      // The old blob is carried over as it is: the content models are not
      // decoded, so the insert must not rebuild it from empty models.
      message->sessionID = static_cast<int32_t>(i + 1);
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
