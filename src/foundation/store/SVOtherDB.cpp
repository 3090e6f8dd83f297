/*
 * Binds one SQLite file per user and runs hand-written statements on its notice, favourite and
 * shake tables. List reads ask the base class for rows of a class and cast them, passing a missing
 * result on as nullopt. Reads of one number or one notice go through singleInt and singleNotice,
 * which give executeQuery a row callback and keep what the last row left. createUser has to come
 * first, because it sets the connection the statements run on. The two stamp methods also announce
 * their change on the main thread once the update has returned.
 */
#include "foundation/store/SVOtherDB.h"

#include "foundation/files/SafePathName.h"
#include "foundation/store/rows/RowValues.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

// The one row kind that the executeQuery overload below turns into objects; with another kind the
// rows are stepped over and nothing is appended.
constexpr int kNotificationRowKind = 6;
// Newest means highest autoID, whatever msgTime says. On an empty table max() is NULL, the
// comparison matches no row, and the callers get no notice.
constexpr const char* kLastNoticeSql =
    "select * from t_notification where autoID =(select max(autoID)  from t_notification) ";

}  // namespace

std::shared_ptr<SVOtherDB> SVOtherDB::shareOtherDB() { return SharedInstance<SVOtherDB>::get(); }

// The id becomes part of a file name, so it is checked before a path is built: "42" gives
// other_42.sqlite. Both early returns come before setDatabase. A true result means that a
// connection object exists; opening it is left to createUser.
bool SVOtherDB::createDataBaseWithUserID(const std::string& userId) {
  if (!SafePathName::isSafeSegment(userId)) return false;
  std::filesystem::path folder = directory().value_or(storeFolder(userId));
  if (!ensureFolder(folder)) return false;
  const std::filesystem::path path = folder / ("other_" + userId + ".sqlite");
  setDatabase(SQLiteConnection::connectionWithPath(path));
  setDatabasePath(path);
  return database() != nullptr;
}

bool SVOtherDB::createUser(const std::string& userId) {
  setUserID(userId);
  // Held from the new binding to the close, so an operation that takes the same lock cannot run
  // between the switch of file and the table set-up.
  std::lock_guard<std::mutex> guard(operateLock());
  (void)createDataBaseWithUserID(userId);
  auto db = database();
  if (!db || !db->open()) return false;
  createTableAndAlterWithObject(&svRowClass<SVNotification>);
  createTableAndAlterWithObject(&svRowClass<Favorite>);
  createTableAndAlterWithObject(&svRowClass<ShakeInfo>);
  db->close();
  return true;
}

bool SVOtherDB::deleteAllNotification() { return executeUpdata("delete from t_notification"); }

std::optional<SVOtherDB::Notifications> SVOtherDB::getRecordeFromDatabaseWithType(int msgType) {
  auto rows = executeSelectWithObjectClass(
      &svRowClass<SVNotification>,
      "select * from t_notification where msgType=? order by autoID desc", {msgType});
  if (!rows) return std::nullopt;
  return svRowsAs<SVNotification>(*rows);
}

SVOtherDB::Notifications SVOtherDB::getRecordeFromDatabaseWithTypeArr(
    const std::vector<int>& msgTypes) {
  Notifications notices;
  // front() below needs at least one element, so no kinds must return here.
  if (msgTypes.empty()) return notices;
  // One placeholder per kind: {3, 7} gives "where msgType=? or msgType=? order by autoID desc"
  // with 3 and 7 bound in that order.
  std::string sql = "select * from t_notification where msgType=?";
  std::vector<rt::Json> args{msgTypes.front()};
  for (size_t i = 1; i < msgTypes.size(); ++i) {
    sql += " or msgType=? ";
    args.emplace_back(msgTypes[i]);
  }
  // With a single kind the text reads "msgType=?order by"; SQLite ends a bare ? at the first
  // character that is not a digit, so it still parses.
  sql += "order by autoID desc";
  executeQuery(sql, args, notices, kNotificationRowKind);
  return notices;
}

// Appends to target without clearing it. A statement that fails gives null rows and adds nothing,
// so the caller cannot tell failure from an empty answer. The rows are read inside the callback,
// while the connection is open.
void SVOtherDB::executeQuery(const std::string& sql, const std::vector<rt::Json>& args,
                             Notifications& target, int rowKind) {
  withOpenDatabase(false, [&](SQLiteConnection& db) {
    auto rows = db.executeQuery(sql, args);
    while (rows && rows->next()) {
      if (rowKind != kNotificationRowKind) continue;
      auto notice = std::make_shared<SVNotification>();
      notice->getDataFromFMResultSet(*rows);
      target.push_back(std::move(notice));
    }
    return true;
  });
}

void SVOtherDB::postLastReadChange() {
  auto post = [] {
    rt::NotificationCenter::defaultCenter().postNotificationName(kLastReadChangeNotification);
  };
  // A sync onto the main queue from the main thread would wait for itself, so there the post is
  // made directly.
  if (rt::isMainThread()) {
    post();
  } else {
    rt::mainQueue()->sync(post);
  }
}

// Zeroing lastReadTag takes the rows out of the two summed counters but leaves isRead alone, so
// getUnreadRecordCountWithTypes does not change. The post goes out even when the update failed.
bool SVOtherDB::stampLastReadTag() {
  bool ok = executeUpdata("update t_notification set lastReadTag = 0");
  postLastReadChange();
  return ok;
}

bool SVOtherDB::stampLastReadTagWithType(int msgType) {
  bool ok = executeUpdateUseMultipleArgument(
      "update t_notification set lastReadTag = 0 where msgType=?", {msgType});
  postLastReadChange();
  return ok;
}

int SVOtherDB::singleInt(const std::string& sql, const std::vector<rt::Json>& args,
                         const char* column) {
  // Each row overwrites the value, so the last row wins; no row leaves 0.
  int value = 0;
  // The lambda picks the base class's callback overload, which the using-declaration in the class
  // keeps visible beside the overload declared there.
  executeQuery(
      sql,
      [&](bool hasRow, const SQLiteResultSet* row) {
        if (hasRow) value = row->intForColumn(column);
      },
      args);
  return value;
}

// Adds up tags instead of counting rows: three unread notices with tags 1, 1 and 0 give 2. With no
// match sum() still yields one row, holding NULL, which intForColumn then converts.
int SVOtherDB::getLastUnReadCountWithType(int msgType) {
  return singleInt(
      "select sum(lastReadTag) as sum from t_notification where isRead=0 and msgType=?", {msgType},
      "sum");
}

int SVOtherDB::getLastUnreadCount() {
  return singleInt("select sum(lastReadTag) as sum from t_notification where isRead=0", {}, "sum");
}

// SQLite reads count() without an argument as count(*). The alias must match the column name given
// to singleInt.
int SVOtherDB::getDatabaseRecordCount() {
  return singleInt("select count() as count from t_notification", {}, "count");
}

int SVOtherDB::getUnreadRecordCountWithTypes(const std::vector<int>& msgTypes) {
  if (msgTypes.empty()) return 0;
  // The parentheses matter because "and" binds tighter than "or": without them, kinds {3, 7} would
  // also count notices of kind 7 that are already read.
  std::string sql = "select count(*) as count from t_notification where isRead=0 and (msgType=?";
  std::vector<rt::Json> args{msgTypes.front()};
  for (size_t i = 1; i < msgTypes.size(); ++i) {
    sql += " or msgType=?";
    args.emplace_back(msgTypes[i]);
  }
  sql += ")";
  return singleInt(sql, args, "count");
}

bool SVOtherDB::stampDatabaseRecordIsDealWith(int autoID, int state) {
  return executeUpdateUseMultipleArgument("update t_notification set isDeal=? where autoID=?",
                                          {state, autoID});
}

// 0 can be a stored state, a missing row or a failed query.
int SVOtherDB::getDealWithStateWithAutoID(int autoID) {
  return singleInt("select isDeal from t_notification where autoID=?", {autoID}, "isDeal");
}

std::shared_ptr<SVNotification> SVOtherDB::singleNotice(const std::string& sql,
                                                        const std::vector<rt::Json>& args) {
  std::shared_ptr<SVNotification> notice;
  executeQuery(
      sql,
      [&](bool hasRow, const SQLiteResultSet* row) {
        if (!hasRow) return;
        notice = std::make_shared<SVNotification>();
        notice->getDataFromFMResultSet(*row);
      },
      args);
  return notice;
}

std::shared_ptr<SVNotification> SVOtherDB::getRecoredWithAutoID(int autoID) {
  return singleNotice("select * from t_notification where autoID=?", {autoID});
}

std::shared_ptr<SVNotification> SVOtherDB::getLastRecordOfDatabase() {
  return singleNotice(kLastNoticeSql, {});
}

std::optional<std::string> SVOtherDB::getLastNotificationMsgTitle() {
  auto notice = singleNotice(kLastNoticeSql, {});
  if (!notice) return std::nullopt;
  // The blank is there even when a part is missing: no sender and the title "Hi" give " Hi".
  return notice->sendUserName().value_or("") + " " + notice->msgTitle.value_or("");
}

bool SVOtherDB::deleteRecordFromDatabase(const SVNotification& notification) {
  return executeUpdateUseMultipleArgument("delete from t_notification where autoID=?",
                                          {notification.autoID});
}

// Rewrites every listed column of the row with this autoID, so pass a complete notice. reserve and
// lastReadTag are not listed and keep their stored values. The values must stay in placeholder
// order, autoID last.
bool SVOtherDB::updataDatabase(const SVNotification& n) {
  return executeUpdateUseMultipleArgument(
      "update t_notification set msgID=? ,msgType=? ,msgTitle=? ,msgDesc=? ,msgTime=? "
      ",sendUserInfo=? ,receiveUserInfo=? , isRead=? , msgUrl=?, isDeal=? where autoID =?",
      {svBindText(n.msgID), n.msgType, svBindText(n.msgTitle), svBindText(n.msgDesc),
       svBindText(n.msgTime), svBindText(n.sendUserInfo), svBindText(n.receiveUserInfo), n.isRead,
       svBindText(n.msgUrl), n.isDeal, n.autoID});
}

// autoID is left to the table and not written back to the notice. Its isRead and isDeal are
// ignored too.
bool SVOtherDB::insertIntoDatabase(const SVNotification& n) {
  return executeUpdateUseMultipleArgument(
      "insert into t_notification(msgID,msgType ,msgTitle ,msgDesc ,msgTime ,sendUserInfo "
      ",receiveUserInfo, msgUrl,reserve) values(?,?,?,?,?,?,?,?,?)",
      {svBindText(n.msgID), n.msgType, svBindText(n.msgTitle), svBindText(n.msgDesc),
       svBindText(n.msgTime), svBindText(n.sendUserInfo), svBindText(n.receiveUserInfo),
       svBindText(n.msgUrl), svBindText(n.reserve)});
}

std::optional<SVOtherDB::Favorites> SVOtherDB::querFavoriteByType(int contentType) {
  auto rows = executeSelectWithObjectClass(
      &svRowClass<Favorite>,
      "select autoID, contentType ,creatTime ,filePath ,fileName ,fileSize ,reserve, orderNumber "
      "from t_favorite where contentType=?",
      {contentType});
  if (!rows) return std::nullopt;
  return svRowsAs<Favorite>(*rows);
}

std::optional<SVOtherDB::Favorites> SVOtherDB::getFavoriteByFilePath(const std::string& filePath) {
  auto rows = executeSelectWithObjectClass(&svRowClass<Favorite>,
                                           "select * from t_favorite where filePath=?", {filePath});
  if (!rows) return std::nullopt;
  return svRowsAs<Favorite>(*rows);
}

// The row runs its own update; a null favourite is ignored and the outcome is dropped.
void SVOtherDB::updateFavorite(const std::shared_ptr<Favorite>& favorite) {
  if (favorite) (void)favorite->toUpdateSql();
}

void SVOtherDB::deleteFavoriteId(int autoID) {
  (void)executeUpdateUseMultipleArgument("delete from t_favorite where autoID=?", {autoID});
}

void SVOtherDB::clearFavorite() { (void)executeUpdata("delete from t_favorite"); }

std::optional<SVOtherDB::ShakeInfos> SVOtherDB::queryShakeInfo() {
  auto rows = executeSelectWithObjectClass(
      &svRowClass<ShakeInfo>,
      "select userID,userName,avatar,userRole,duties,isOnline,subject,reserve,classID from "
      "t_shake_shake",
      {});
  if (!rows) return std::nullopt;
  return svRowsAs<ShakeInfo>(*rows);
}

// userID is a column of the listed person's row, not the signed-in user whose file this is.
void SVOtherDB::deleteShakeInfoByUserID(int userID) {
  (void)executeUpdateUseMultipleArgument("delete from  t_shake_shake where userID = ?", {userID});
}

void SVOtherDB::clearShakeInfo() { (void)executeUpdata("delete from  t_shake_shake"); }
