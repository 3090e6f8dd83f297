/*
 * Stores desk entries in the signed-in user's SQLite file and reads them back as People. The
 * public calls pick an SQL text and its bound values and hand them to update() or query(), which
 * find the path, open the file, run the statement and close it again. replaceApps() does its own
 * opening because its delete and inserts must share one transaction. createTable() has to run
 * before the others have an effect, since they return early while the file does not exist.
 */
#include "apps/desk/SVMainApps.h"

#include "foundation/files/SafePathName.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/storage/Files.h"

namespace {

// The column names must stay the ones peopleFromRow() asks for. IF NOT EXISTS leaves an existing
// table untouched, so a column added here does not reach files made earlier.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS SVUserData (autoId integer primary key autoincrement, appName varchar, "
    "normalImage varchar, pushImage varchar, AppFrom integer, usable integer, indicate varchar, "
    "indexNum integer, appId varchar, icon varchar, type varchar, url varchar, intro varchar, status integer)";
// Thirteen columns and thirteen placeholders, in the order insertArguments() lists its values.
// autoId is left out so that SQLite numbers the row, and the reads sort by that number.
constexpr const char* kInsert =
    "INSERT INTO SVUserData (appName, normalImage, pushImage, AppFrom, usable, indicate, indexNum, appId, icon, "
    "type, url, intro, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The usable = 0 condition spares the entries that cannot be removed. SQLite compares column names
// without regard to case, so appFrom here is the column AppFrom.
constexpr const char* kDeleteAllPersonal = "DELETE FROM SVUserData WHERE usable = 0 AND appFrom = 0";
constexpr const char* kDeleteAllSchool = "DELETE FROM SVUserData WHERE AppFrom = 1";

struct StoreSlot {
  std::shared_ptr<SVMainApps> store = std::make_shared<SVMainApps>();
};

// Values are bound by position: two swapped here would land in each other's columns, and SQLite's
// loose typing would not refuse them.
std::vector<rt::Json> insertArguments(const People& p) {
  return {p.appName, p.normalImage, p.pushImage, p.AppFrom, p.usable, p.indicate, p.indexNum,
          p.appId,   p.icon,        p.type,      p.url,     p.intro,  p.status};
}

// A column without a text value becomes an empty string, the same as a field never set.
std::string textColumn(const SQLiteResultSet& rows, const char* name) {
  return rows.stringForColumn(name).value_or("");
}

std::shared_ptr<People> peopleFromRow(const SQLiteResultSet& rows) {
  auto p = People::create();
  p->appName = textColumn(rows, "appName");
  p->normalImage = textColumn(rows, "normalImage");
  p->pushImage = textColumn(rows, "pushImage");
  p->AppFrom = rows.intForColumn("AppFrom");
  p->usable = rows.intForColumn("usable");
  p->indicate = textColumn(rows, "indicate");
  p->indexNum = rows.intForColumn("indexNum");
  p->appId = textColumn(rows, "appId");
  p->icon = textColumn(rows, "icon");
  p->type = textColumn(rows, "type");
  p->url = textColumn(rows, "url");
  p->intro = textColumn(rows, "intro");
  p->status = rows.intForColumn("status");
  return p;
}

// Turns no rows into nullopt, so a caller that finds a value may use front() or back() without a
// further check.
std::optional<SVMainApps::PeopleList> nilWhenEmpty(SVMainApps::PeopleList rows) {
  if (rows.empty()) return std::nullopt;
  return rows;
}

}  // namespace

std::shared_ptr<SVMainApps> SVMainApps::DbObject() { return rt::untilExit<StoreSlot>().store; }

std::optional<std::filesystem::path> SVMainApps::databasePath() {
  const auto userId = CurrentUser::currentUserId();
  if (!userId || !SafePathName::isSafeSegment(*userId)) return std::nullopt;  // never leaves Deskdb
  return rt::Home::shared().documents() / "Deskdb" / *userId / "deskDB.sqlite";
}

// Gives an open connection that the caller must close, or null when there is no usable user id,
// the folder cannot be made or the open fails.
std::shared_ptr<SQLiteConnection> SVMainApps::openForUser() {
  const auto path = databasePath();
  if (!path) return nullptr;
  if (!rt::Files::createDirectories(path->parent_path()).ok()) return nullptr;
  auto db = SQLiteConnection::connectionWithPath(*path);
  if (!db->open()) return nullptr;
  return db;
}

// Does not ask whether the file exists, unlike the other operations, so this is the call that
// brings a user's file into being.
void SVMainApps::createTable() {
  if (auto db = openForUser()) {
    (void)db->executeUpdate(kCreateTable);
    db->close();
  }
}

void SVMainApps::update(const char* sql, const std::vector<rt::Json>& args) {
  // A write never makes a file that the desk has not created yet.
  const auto path = databasePath();
  if (!path || !std::filesystem::exists(*path)) return;
  if (auto db = openForUser()) {
    (void)db->executeUpdate(sql, args);
    db->close();
  }
}

SVMainApps::PeopleList SVMainApps::query(const char* sql, const std::vector<rt::Json>& args) {
  PeopleList list;
  const auto path = databasePath();
  // Without this check a read would go on to openForUser(), which creates the user's folder.
  if (!path || !std::filesystem::exists(*path)) return list;
  auto db = openForUser();
  if (!db) return list;
  if (auto rows = db->executeQuery(sql, args)) {
    while (rows->next()) list.push_back(peopleFromRow(*rows));
  }
  // The result set lived in the scope of the if above, so it is already released when the
  // connection closes.
  db->close();
  return list;
}

void SVMainApps::addPeople(const People& people) { update(kInsert, insertArguments(people)); }

SVMainApps::PeopleList SVMainApps::getAllPeople() {
  return query("SELECT * FROM SVUserData ORDER BY autoId", {});
}

SVMainApps::PeopleList SVMainApps::getPeopleDataFromDb(int source) {
  return query("SELECT * FROM SVUserData WHERE AppFrom = ? ORDER BY autoId", {source});
}

std::optional<SVMainApps::PeopleList> SVMainApps::isAppExistWithUsable(int usable, int source) {
  return nilWhenEmpty(query("SELECT * FROM SVUserData WHERE usable = ? AND appFrom = ? ORDER BY autoId", {usable, source}));
}

std::optional<SVMainApps::PeopleList> SVMainApps::isAppExistsWithAppId(const std::string& appId) {
  return nilWhenEmpty(query("SELECT * FROM SVUserData WHERE appId = ? ORDER BY autoId", {appId}));
}

std::optional<SVMainApps::PeopleList> SVMainApps::isappExistOfappId(const std::string& appId, int source) {
  return nilWhenEmpty(query("SELECT * FROM SVUserData WHERE appId = ? AND AppFrom = ? ORDER BY autoId", {appId, source}));
}

void SVMainApps::deletePersonApp(const People& people) {
  update("DELETE FROM SVUserData WHERE appId = ? AND AppFrom = 0", {people.appId});
}

void SVMainApps::deleteRecordFromDatabase(const People& people, int source) {
  // The indicate decides first: with one set, source is ignored. An entry with an empty indicate,
  // appId "7" and source 1 deletes just the school rows of app 7.
  if (!people.indicate.empty()) {
    update("DELETE FROM SVUserData WHERE indicate = ?", {people.indicate});
  } else {
    update("DELETE FROM SVUserData WHERE appId = ? AND AppFrom = ?", {people.appId, source});
  }
}

void SVMainApps::deleteAllPersonApp() { update(kDeleteAllPersonal, {}); }

void SVMainApps::deleteAllSchoolApp() { update(kDeleteAllSchool, {}); }

void SVMainApps::replaceApps(int source, const PeopleList& apps) {
  const auto path = databasePath();
  if (!path || !std::filesystem::exists(*path)) return;
  auto db = openForUser();
  if (!db) return;
  if (db->beginTransaction()) {
    // A source other than kSchool is treated as personal. The delete's result starts the chain in
    // ok, so a failed delete inserts nothing.
    bool ok = db->executeUpdate(source == People::kSchool ? kDeleteAllSchool : kDeleteAllPersonal);
    // One prepared statement for the whole list.
    db->setStatementCacheCapacity(1);
    for (const auto& app : apps) {
      if (!ok) break;
      // A null entry is skipped and does not count as a failure; a failed insert ends the loop and
      // rolls the delete back too.
      if (app) ok = db->executeUpdate(kInsert, insertArguments(*app));
    }
    if (ok) {
      (void)db->commit();
    } else {
      (void)db->rollback();
    }
  }
  db->close();
}
