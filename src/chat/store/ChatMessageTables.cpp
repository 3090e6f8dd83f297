/*
 * Builds the SQL of the per-conversation message tables and runs it on the caller's connection.
 * The prefix t_message_data_ is spelled in name(), in ids() and again in MessageData's CREATE
 * text; the three must agree, or the index is asked for on a table that was not made.
 */
#include "chat/store/ChatMessageTables.h"

#include "chat/store/MessageData.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/sqlite/SQLiteStatement.h"

std::string ChatMessageTables::name(int sessionId) { return "t_message_data_" + std::to_string(sessionId); }

// The column order is that of MessageData's insert values, bound by position. isRead is left out
// and takes the table's default of 0.
std::string ChatMessageTables::insertSql(int sessionId) {
  return "insert into " + name(sessionId) +
         "(msgID,sessionID,userId,userName,avatar,msgType,contentType,msgContent,mediaUrl,mediaPath,creatTime,"
         "mediaDuration ,msgSendStatus,reserve,msgRect,msgViewRect,receiveName, machineRoom,fromappid,toappid,"
         "msgContentData) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
}

std::string ChatMessageTables::lookupSql(int sessionId) {
  return "select 1 from " + name(sessionId) + " where msgID=? limit 1";
}

bool ChatMessageTables::make(SQLiteConnection& db, int32_t sessionId) {
  // Run once and finalized, not kept in the connection's statement cache: a
  // kept CREATE is never used again, yet SQLite walks every statement the
  // connection holds at each later schema change, and a batch making many
  // tables would fill the cache with them.
  const std::string table = name(sessionId);
  return db.executeStatements(MessageData::createTableSqlForSession(sessionId) + ";CREATE INDEX IF NOT EXISTS " +
                              table + "_msgID ON " + table + "(msgID)");
}

std::vector<int> ChatMessageTables::ids(SQLiteConnection& db) {
  std::vector<int> ids;
  auto rows = db.executeQuery("select name from sqlite_master where type='table' and name like 't_message_data_%'");
  while (rows && rows->next()) {
    const std::string table = rows->stringForColumn("name").value_or("");
    // LIKE lets through only names of at least the prefix's 15 characters, so substr stays in
    // range. "t_message_data_12" gives "12"; a suffix such as "12_old" is skipped, and so is a
    // number too large for int, where stoi throws.
    const std::string digits = table.substr(std::string("t_message_data_").size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    try {
      ids.push_back(std::stoi(digits));
    } catch (...) {
    }
  }
  return ids;
}

bool ChatMessageTables::prepareStatements(SQLiteConnection& db, int32_t sessionId,
                                          std::unique_ptr<SQLiteStatement>& lookup,
                                          std::unique_ptr<SQLiteStatement>& insert) {
  const std::string lookupText = lookupSql(sessionId);
  const std::string insertText = insertSql(sessionId);
  lookup = db.prepareStatement(lookupText);
  // A lookup that cannot be prepared is taken as a missing table. make() changes nothing where
  // table and index exist, so another cause of failure just shows up again as a null statement
  // below.
  if (!lookup && !make(db, sessionId)) return false;
  if (!lookup) lookup = db.prepareStatement(lookupText);
  insert = db.prepareStatement(insertText);
  return lookup && insert;
}
