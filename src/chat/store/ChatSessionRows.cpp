/*
 * Finds, inserts and rewrites conversation rows with bound values. Both statements list the same
 * 14 columns in the order of SessionHistory::columnValues(), so a column added there has to be
 * added to both texts.
 */
#include "chat/store/ChatSessionRows.h"

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"

namespace {

constexpr const char* kInsertSql =
    "insert into t_session_history(userId,userName,avatar ,sessionType ,msgType,contentType,msgContent,creatTime,"
    "modifyTime,unreadMsg ,institutionName,institutionId,reserve,isHidden) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
constexpr const char* kUpdateSql =
    "update t_session_history set userId=?,userName=?,avatar=? ,sessionType=? ,msgType=?,contentType=?,"
    "msgContent=?,creatTime=?,modifyTime=?,unreadMsg =?,institutionName=?,institutionId=?,reserve=?,isHidden=? "
    "where autoID=?";

}  // namespace

std::shared_ptr<SessionHistory> ChatSessionRows::find(SQLiteConnection& db, int32_t userId, int32_t kind) {
  std::shared_ptr<SessionHistory> found;
  auto rows = db.executeQuery("select * from t_session_history where userId=? and sessionType=?", {userId, kind});
  // Each row replaces the one before, so the last one SQLite returns wins; no row leaves null.
  while (rows && rows->next()) {
    found = std::make_shared<SessionHistory>();
    found->getDataFromFMResultSet(*rows);
  }
  return found;
}

int32_t ChatSessionRows::insert(SQLiteConnection& db, const SessionHistory& session) {
  if (!db.executeUpdate(kInsertSql, session.columnValues())) return 0;
  // The session is const and does not receive the id: the caller must put it into autoID before
  // update() can address the row.
  return static_cast<int32_t>(db.lastInsertRowId());
}

bool ChatSessionRows::update(SQLiteConnection& db, const SessionHistory& session) {
  auto args = session.columnValues();
  // autoID goes last, as the 15th value, for the where clause.
  args.emplace_back(session.autoID);
  return db.executeUpdate(kUpdateSql, args);
}
