/*
 * Keeps pushes and children's positions in an SQLite file that is chosen anew at each operation.
 * An operation on the tables takes the mutex, has createLocked() open the signed-in user's file
 * and make the table if it is missing, and then runs its statement on that connection. The helpers
 * ending in Locked expect the mutex to be held already, because one thread cannot take a
 * std::mutex twice. Since tables are made on demand, callers need no creatMessageTable() or
 * creatCPPTable() beforehand.
 */
#include "location/store/SVPlacesManager.h"

#include <cmath>
#include <string>

#include "foundation/files/SafePathName.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// SQLite turns a number stored in an integer column into an integer only when nothing is lost, so
// a latitude of 22.5 keeps its fraction here.
constexpr const char* kMessageTable =
    "CREATE TABLE if not exists push_message(autoId integer primary key autoincrement,userId integer,time "
    "integer,actionType integer,latitude integer,longitude integer,distance integer,isRead Boolean,phone "
    "varchar(30))";

std::string footprintTableDDL(std::int64_t userId) {
  return "CREATE TABLE if not exists CP_Path_" + std::to_string(userId) +
         "(autoId integer primary key autoincrement,userId integer,time integer,latitude integer,longitude "
         "integer,address varchar(100),addressType integer)";
}

// SQL parameters can stand for values but not for a table name, so the name is joined into the
// statement; it must stay the same as the one footprintTableDDL() creates.
std::string footprintTable(std::int64_t userId) { return "CP_Path_" + std::to_string(userId); }

// The "time" text read as an integer, as SQLite's integer affinity would keep
// it; text that is no number gives 0.
std::int64_t pushTimeOf(const std::string& text) {
  // std::stoll throws both for text that starts with no number and for a value beyond its range;
  // either way the push is stored with time 0 rather than refused.
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    return value;
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::shared_ptr<SVPlacesManager> SVPlacesManager::shareManager() {
  return SharedInstance<SVPlacesManager>::get([] { return std::make_shared<SVPlacesManager>(); });
}

// For user 100200 the path ends in User100200/chirldrenPosition/cp.db. The id becomes a folder
// name, so one that SafePathName refuses gives the same empty path as nobody signed in, and
// openLocked() then fails.
std::filesystem::path SVPlacesManager::getLocationSavePath() {
  const auto uid = CurrentUser::currentUserId();
  if (!uid || !SafePathName::isSafeSegment(*uid)) return {};
  const auto path = rt::Home::shared().documents() / ("User" + *uid) / "chirldrenPosition" / "cp.db";
  if (!rt::Files::exists(path) && !rt::Files::createDirectories(path.parent_path()).ok()) return {};
  return path;
}

std::shared_ptr<SQLiteConnection> SVPlacesManager::openLocked() {
  const auto path = getLocationSavePath();
  if (path.empty()) return nullptr;
  // Another user signed in since: that user's file, never the previous one's.
  if (!fm_ || fm_->path() != path) {
    fm_ = SQLiteConnection::connectionWithPath(path);
    fm_->setKeepsOpen(true);
    fm_->setStatementCacheCapacity(16);
  }
  if (!fm_->open()) return nullptr;
  return fm_;
}

bool SVPlacesManager::createLocked(const std::string& ddl) {
  auto db = openLocked();
  return db && db->executeUpdate(ddl);
}

bool SVPlacesManager::creatMessageTable() {
  std::lock_guard guard(mutex_);
  return createLocked(kMessageTable);
}

bool SVPlacesManager::insertlocationMessage(const SVLocationMessageModel& message) {
  std::lock_guard guard(mutex_);
  if (!createLocked(kMessageTable)) return false;
  auto db = openLocked();
  const bool inserted = db->executeUpdate(
      "insert into push_message (userId,time,actionType,latitude,longitude,distance,isRead,phone) "
      "values(?,?,?,?,?,?,0,?)",
      {static_cast<std::int32_t>(message.userId), pushTimeOf(message.time), message.type, message.latitude,
       message.longitude, message.distance, message.phone});
  if (!inserted) return false;
  // The oldest messages go once the bound is passed.
  const std::int64_t last = db->lastInsertRowId();
  // The bound works on row ids, which autoincrement never reuses: with a bound of 10000 and a new
  // id of 10005, ids 1 to 5 go and 6 to 10005 may stay. Messages deleted earlier leave gaps, so
  // fewer rows than the bound can remain. A failed trim does not undo the insert, which still
  // counts as done.
  if (last > maxMessages_) {
    (void)db->executeUpdate("delete from push_message where autoId <= ?", {last - maxMessages_});
  }
  return true;
}

// The columns are read by name, so the statement must select them all. No list means that the
// store or the query failed, while an empty list means that no message matched; callers can tell
// the two apart.
std::optional<std::vector<SVLocationMessageModel>> SVPlacesManager::messagesLocked(const char* sql,
                                                                                   std::vector<rt::Json> args) {
  if (!createLocked(kMessageTable)) return std::nullopt;
  auto rows = openLocked()->executeQuery(sql, args);
  if (!rows) return std::nullopt;
  std::vector<SVLocationMessageModel> messages;
  while (rows->next()) {
    SVLocationMessageModel m;
    m.userId = rows->longLongIntForColumn("userId");
    m.time = rows->stringForColumn("time").value_or("");
    m.latitude = rows->doubleForColumn("latitude");
    m.longitude = rows->doubleForColumn("longitude");
    m.phone = rows->stringForColumn("phone").value_or("");
    m.beScaned = rows->boolForColumn("isRead");
    m.type = rows->intForColumn("actionType");
    m.messageId = rows->intForColumn("autoId");
    m.distance = rows->intForColumn("distance");
    messages.push_back(std::move(m));
  }
  return messages;
}

std::optional<std::vector<SVLocationMessageModel>> SVPlacesManager::getMessageAll() {
  std::lock_guard guard(mutex_);
  // isRead is 0 or 1, so ascending order puts the unread ones first; the order inside each group
  // is not fixed by this statement.
  return messagesLocked("SELECT * FROM push_message order by isRead", {});
}

std::optional<std::vector<SVLocationMessageModel>> SVPlacesManager::getMessageByRead(bool read) {
  std::lock_guard guard(mutex_);
  return messagesLocked("SELECT * FROM push_message where isRead=?", {read ? 1 : 0});
}

std::optional<std::vector<SVLocationMessageModel>> SVPlacesManager::getMessageFirst(int limit) {
  std::lock_guard guard(mutex_);
  // Newest means stored last: autoId grows with each insert, and the push's own time plays no
  // part.
  return messagesLocked("SELECT * FROM push_message order by isRead, autoId desc limit ?", {limit});
}

bool SVPlacesManager::hasUnreadMessage() {
  std::lock_guard guard(mutex_);
  if (!createLocked(kMessageTable)) return false;
  // One matching row settles the answer, hence the limit. A failed query also reads as nothing
  // unread.
  auto rows = openLocked()->executeQuery("SELECT autoId FROM push_message where isRead=0 limit 1");
  return rows && rows->next();
}

bool SVPlacesManager::updateMessage(std::int32_t messageId, bool read) {
  std::lock_guard guard(mutex_);
  if (!createLocked(kMessageTable)) return false;
  return openLocked()->executeUpdate("update push_message set isRead=? where autoId=?", {read ? 1 : 0, messageId});
}

bool SVPlacesManager::clearMessage(std::int32_t messageId) {
  std::lock_guard guard(mutex_);
  if (!createLocked(kMessageTable)) return false;
  return openLocked()->executeUpdate("delete from push_message where autoId=?", {messageId});
}

bool SVPlacesManager::clearMessageBetweenTime(double from, double to) {
  std::lock_guard guard(mutex_);
  if (!createLocked(kMessageTable)) return false;
  // Both ends belong to the range, and a `from` later than `to` matches no row.
  return openLocked()->executeUpdate("delete from push_message where time between ? and ?", {from, to});
}

bool SVPlacesManager::creatCPPTable(std::int64_t userId) {
  std::lock_guard guard(mutex_);
  return createLocked(footprintTableDDL(userId));
}

bool SVPlacesManager::insertLocation(const SVLocationModel& location) {
  std::lock_guard guard(mutex_);
  if (!createLocked(footprintTableDDL(location.userId))) return false;
  // Positions are kept at single precision.
  return openLocked()->executeUpdate(
      "insert into " + footprintTable(location.userId) +
          " (userId,time,latitude,longitude,address,addressType) values(?,?,?,?,?,?)",
      {location.userId, location.time, static_cast<double>(static_cast<float>(location.laction.latitude)),
       static_cast<double>(static_cast<float>(location.laction.longitude)), location.address, location.type});
}

std::optional<std::vector<SVLocationModel>> SVPlacesManager::getUserFootMarkByUserId(std::int64_t userId,
                                                                                     std::int64_t startTime,
                                                                                     std::int64_t endTime) {
  std::lock_guard guard(mutex_);
  if (!createLocked(footprintTableDDL(userId))) return std::nullopt;
  // Both times are included. The statement asks for no order, so a caller that needs the positions
  // by time must sort them.
  auto rows = openLocked()->executeQuery("SELECT * FROM " + footprintTable(userId) + " where time between ? and ?",
                                         {startTime, endTime});
  if (!rows) return std::nullopt;
  std::vector<SVLocationModel> footprints;
  while (rows->next()) {
    SVLocationModel m;
    m.address = rows->stringForColumn("address").value_or("");
    m.userId = userId;
    m.time = rows->doubleForColumn("time");
    m.laction = {static_cast<float>(rows->doubleForColumn("latitude")),
                 static_cast<float>(rows->doubleForColumn("longitude"))};
    m.type = rows->intForColumn("addressType");
    footprints.push_back(std::move(m));
  }
  return footprints;
}

bool SVPlacesManager::deleteUserLocationByUserId(std::int64_t userId, std::int32_t recordId) {
  std::lock_guard guard(mutex_);
  if (!createLocked(footprintTableDDL(userId))) return false;
  // Autoincrement ids start at 1, so 0 never names a record and is free to mean the whole history;
  // the emptied table itself stays.
  if (recordId != 0) return openLocked()->executeUpdate("delete from " + footprintTable(userId) + " where autoId=?", {recordId});
  return openLocked()->executeUpdate("delete from " + footprintTable(userId) + " ");
}

bool SVPlacesManager::updateUser(std::int64_t, const SVLocationModel&) { return true; }
