/*
 * Turns changes of a conversation into statements on the shared chat store and reads rows back
 * into the fields. The full insert and update first fill in a missing time, while the
 * single-purpose changes find their rows by userId and sessionType and so work without a known
 * autoID. Where a method changes fields before its statement runs, a failed statement does not
 * restore them. Full updates, insertIntoDatabase and a successful clearing of the preview are
 * announced through the notification center.
 */
#include "chat/store/SessionHistory.h"

#include <chrono>

#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// Tells seconds from milliseconds by size: 1700000000 is below it and stays, 1700000000000 is
// above it and is divided by 1000 to give 1700000000.
constexpr int64_t kMillisecondsThreshold = 100000000000;

int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

// The recent list hears of a change 0.2 s later, on the main queue.
void announceLater() {
  // The block captures nothing, so it may run after the SessionHistory that scheduled it is gone.
  rt::afterDelay(std::chrono::milliseconds(200), rt::mainQueue(), [] {
    rt::NotificationCenter::defaultCenter().postNotificationName(SessionHistory::kChangeNotification);
  });
}

}  // namespace

// The order must match the insert's column list, as the values bind by position; autoID is left
// out because SQLite assigns it.
std::vector<rt::Json> SessionHistory::columnValues() const {
  return {userId,     userName,  avatar,          sessionType,   msgType, contentType, msgContent,
          creatTime,  modifyTime, unreadMsg,      institutionName, institutionId, reserve, isHidden};
}

std::optional<std::string> SessionHistory::toInsertSql() {
  // The default and the division come before insertSession receives this object, so that the store
  // is handed seconds.
  if (creatTime == 0) creatTime = nowSeconds();
  if (creatTime > kMillisecondsThreshold) creatTime /= 1000;
  const std::string sql =
      "insert into t_session_history(userId,userName,avatar ,sessionType ,msgType,contentType,msgContent,creatTime,"
      "modifyTime,unreadMsg ,institutionName,institutionId,reserve,isHidden) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
  (void)SVChatDB::shareChatDB()->insertSession(*this);
  return sql;
}

std::optional<std::string> SessionHistory::toUpdateSql() {
  // Only a modifyTime of 0 is replaced by the current time; one already set is kept.
  if (modifyTime == 0) modifyTime = nowSeconds();
  isHidden = 0;
  const std::string sql =
      "update t_session_history set userId=?,userName=?,avatar=? ,sessionType=? ,msgType=?,contentType=?,"
      "msgContent=?,creatTime=?,modifyTime=?,unreadMsg =?,institutionName=?,institutionId=?,reserve=?,isHidden=? "
      "where autoID=?";
  const bool written = SVChatDB::shareChatDB()->updateSessionRow(*this);
  announceLater();
  if (!written) return std::nullopt;
  return sql;
}

int SessionHistory::insertIntoDatabase() {
  if (creatTime == 0) creatTime = nowSeconds();
  if (creatTime > kMillisecondsThreshold) creatTime /= 1000;
  // The row id is kept in autoID, the column by which a later full update finds the row.
  autoID = SVChatDB::shareChatDB()->executeInsertSqlAndReturnRowID(
      "insert into t_session_history(userId,userName,avatar ,sessionType ,msgType,contentType,msgContent,creatTime,"
      "modifyTime,unreadMsg ,institutionName,institutionId,reserve,isHidden) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);",
      columnValues());
  rt::NotificationCenter::defaultCenter().postNotificationName(kChangeNotification);
  announceLater();
  return autoID;
}

bool SessionHistory::setOrCancelTopSession() {
  // 1 means pinned: 1 becomes 0, and another value, such as 0 or 5, becomes 1.
  institutionId = institutionId == 1 ? 0 : 1;
  modifyTime = nowSeconds();
  auto store = SVChatDB::shareChatDB();
  // Tests the field, not the stored column: the statement that also writes isHidden runs only if
  // this object was marked hidden.
  if (isHidden == 1) {
    isHidden = 0;
    return store->executeUpdateUseMultipleArgument(
        "update t_session_history set institutionId=?,isHidden=?,modifyTime = ? where userId=? and sessionType=?",
        {institutionId, 0, modifyTime, userId, sessionType});
  }
  return store->executeUpdateUseMultipleArgument(
      "update t_session_history set institutionId=?,modifyTime = ? where userId=? and sessionType=?",
      {institutionId, modifyTime, userId, sessionType});
}

bool SessionHistory::hiddenInView() {
  institutionId = 0;
  isHidden = 1;
  return SVChatDB::shareChatDB()->executeUpdateUseMultipleArgument(
      "update t_session_history set isHidden=?,unreadMsg=?,institutionId = ? where userId=? and sessionType=?",
      {1, 0, 0, userId, sessionType});
}

bool SessionHistory::readOrUnReadSeesion() {
  auto store = SVChatDB::shareChatDB();
  // A count of 5 becomes 0, while 0 becomes 1. Marking as unread renews modifyTime; marking as
  // read leaves it alone.
  if (unreadMsg <= 0) {
    unreadMsg = 1;
    modifyTime = nowSeconds();
    return store->executeUpdateUseMultipleArgument(
        "update t_session_history set unreadMsg=?,modifyTime = ? where userId=? and sessionType=?",
        {1, modifyTime, userId, sessionType});
  }
  unreadMsg = 0;
  return store->executeUpdateUseMultipleArgument(
      "update t_session_history set unreadMsg=? where userId=? and sessionType=?", {0, userId, sessionType});
}

bool SessionHistory::hasReadMessage() {
  return SVChatDB::shareChatDB()->executeUpdateUseMultipleArgument(
      "update t_session_history set unreadMsg =? where userId=? and sessionType=?", {0, userId, sessionType});
}

bool SessionHistory::clearSessionHistory() {
  // The stored null comes back as an empty string when getDataFromFMResultSet reads the row.
  const bool done = SVChatDB::shareChatDB()->executeUpdateUseMultipleArgument(
      "update t_session_history set msgContent = null where userId=? and sessionType=?", {userId, sessionType});
  if (done) announceLater();
  return done;
}

bool SessionHistory::updateUNameAndAvatar() {
  return SVChatDB::shareChatDB()->executeUpdateUseMultipleArgument(
      "update t_session_history set userName = ?,avatar = ? where userId=? and sessionType=?",
      {userName, avatar, userId, sessionType});
}

// Reads by name, so column order does not matter, even where isHidden was appended later by the
// statement in accessorySql. Both times are read as 64-bit values.
void SessionHistory::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  userId = row.intForColumn("userId");
  userName = row.stringForColumn("userName").value_or("");
  avatar = row.stringForColumn("avatar").value_or("");
  sessionType = row.intForColumn("sessionType");
  msgType = row.intForColumn("msgType");
  contentType = row.intForColumn("contentType");
  msgContent = row.stringForColumn("msgContent").value_or("");
  creatTime = row.longLongIntForColumn("creatTime");
  modifyTime = row.longLongIntForColumn("modifyTime");
  unreadMsg = row.intForColumn("unreadMsg");
  institutionName = row.stringForColumn("institutionName").value_or("");
  institutionId = row.intForColumn("institutionId");
  reserve = row.stringForColumn("reserve").value_or("");
  isHidden = row.intForColumn("isHidden");
}
