/*
 * Runs SQL for a per-user store through withOpenDatabase, which locks, opens the connection, runs
 * a lambda and closes again. The operations built on it differ in what the lambda gathers: a
 * success flag, a row id, filled row objects or calls to a block. Rows are read inside the lambda,
 * because the connection is closed once it returns. The accessors guard the binding fields with
 * fieldsMutex_, apart from the operation lock, so a field can be read while an operation runs.
 */
#include "foundation/store/SVDB.h"

#include "foundation/files/PrivateFiles.h"
#include "foundation/files/SafePathName.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"

namespace {

// Null when rowClass is empty or when what it makes is not a TableObject.
std::shared_ptr<TableObject> makeRow(SVRowClass rowClass) {
  return rowClass ? std::dynamic_pointer_cast<TableObject>(rowClass()) : nullptr;
}

}  // namespace

std::filesystem::path SVDB::storeFolder(const std::string& userId) {
  return rt::Home::shared().documents() / "database" / userId;
}

bool SVDB::deleteUser(const std::string& userId) {
  // The id becomes part of the path of a folder that is removed whole, so it is checked before
  // that path is built.
  if (!SafePathName::isSafeSegment(userId)) return false;
  std::filesystem::path folder = storeFolder(userId);
  if (!rt::Files::exists(folder)) return false;
  return rt::Files::removeItem(folder).ok();
}

bool SVDB::ensureFolder(const std::filesystem::path& folder) {
  // The user's stores hold private messages: their folder is owner-only.
  return PrivateFiles::makeFolder(folder);
}

bool SVDB::executeUpdata(const std::string& sql) {
  return withOpenDatabase(false, [&](SQLiteConnection& db) { return db.executeUpdate(sql); });
}

bool SVDB::executeUpdateUseMultipleArgument(const std::string& sql,
                                            const std::vector<rt::Json>& args) {
  return withOpenDatabase(false, [&](SQLiteConnection& db) { return db.executeUpdate(sql, args); });
}

int SVDB::executeInsertSqlAndReturnRowID(const std::string& sql,
                                         const std::vector<rt::Json>& args) {
  return withOpenDatabase(0, [&](SQLiteConnection& db) {
    // The row id is read before the lock is released, so no other operation of this store can
    // insert in between.
    return db.executeUpdate(sql, args) ? static_cast<int>(db.lastInsertRowId()) : 0;
  });
}

std::optional<SVDB::Rows> SVDB::executeQuery(const std::string& sql, SVRowClass rowClass) {
  // This trial row is only a test of rowClass. The loop uses its rows without a null check, so
  // rowClass must go on making TableObjects.
  if (!makeRow(rowClass)) return std::nullopt;
  Rows rows;
  withOpenDatabase(false, [&](SQLiteConnection& db) {
    if (auto result = db.executeQuery(sql)) {
      while (result->next()) {
        auto row = makeRow(rowClass);
        row->getDataFromFMResultSet(*result);
        rows.push_back(std::move(row));
      }
    }
    return true;
  });
  if (rows.empty()) return std::nullopt;
  return rows;
}

std::optional<SVDB::Rows> SVDB::executeSelectWithObjectClass(SVRowClass rowClass,
                                                             const std::string& sql,
                                                             const std::vector<rt::Json>& args) {
  // Kept apart from rows because the two can differ: three result rows with a class that makes no
  // TableObject give an empty list, while no result row gives nothing at all.
  bool anyRow = false;
  Rows rows;
  withOpenDatabase(false, [&](SQLiteConnection& db) {
    auto result = db.executeQuery(sql, args);
    while (result && result->next()) {
      anyRow = true;
      if (auto row = makeRow(rowClass)) {
        row->getDataFromFMResultSet(*result);
        rows.push_back(std::move(row));
      }
    }
    return true;
  });
  if (!anyRow) return std::nullopt;
  return rows;
}

void SVDB::executeQuery(const std::string& sql, const ItemProcessBlock& itemProcessBlock,
                        const std::vector<rt::Json>& args) {
  withOpenDatabase(false, [&](SQLiteConnection& db) {
    bool anyRow = false;
    if (auto result = db.executeQuery(sql, args)) {
      while (result->next()) {
        anyRow = true;
        // The block gets the same result set for each row, positioned on the current one, so it
        // must copy what it needs before it returns. It runs under the operation lock and must not
        // call a locking operation of this store.
        if (itemProcessBlock) itemProcessBlock(true, result.get());
      }
    }
    if (!anyRow && itemProcessBlock) itemProcessBlock(false, nullptr);
    return true;
  });
}

// True means only that the connection opened: a statement that fails inside the block does not
// change the answer, and an empty block also gives true.
bool SVDB::executeOperate(const std::function<void(SQLiteConnection&)>& block) {
  return withOpenDatabase(false, [&](SQLiteConnection& db) {
    if (block) block(db);
    return true;
  });
}

void SVDB::createTableMessage(const std::string& sql) {
  withOpenDatabase(false, [&](SQLiteConnection& db) { return db.executeUpdate(sql); });
}

void SVDB::createTableAndAlterWithObject(SVRowClass rowClass) {
  auto row = makeRow(rowClass);
  auto db = database();
  if (!row || !db) return;
  if (auto create = row->createTableSql()) (void)db->executeUpdate(*create);
  // On a new file the ALTER statements fail (the column is there already);
  // on an older file they add the missing columns.
  for (const auto& statement : row->accessorySql()) (void)db->executeUpdate(statement);
}

bool SVDB::createUser(const std::string& userId) {
  (void)userId;
  return false;
}

void SVDB::releaseUser() {
  // Taking the operation lock first makes the release wait for a running operation to finish.
  // directory_ is left as it was set.
  std::lock_guard<std::mutex> guard(operateLock_);
  std::lock_guard<std::mutex> fields(fieldsMutex_);
  database_.reset();
  userID_.clear();
  databasePath_.clear();
}

std::shared_ptr<SQLiteConnection> SVDB::database() const {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  return database_;
}

void SVDB::setDatabase(std::shared_ptr<SQLiteConnection> database) {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  database_ = std::move(database);
}

std::string SVDB::userID() const {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  return userID_;
}

void SVDB::setUserID(std::string userId) {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  userID_ = std::move(userId);
}

std::optional<std::filesystem::path> SVDB::directory() const {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  return directory_;
}

void SVDB::setDirectory(std::optional<std::filesystem::path> directory) {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  directory_ = std::move(directory);
}

std::filesystem::path SVDB::databasePath() const {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  return databasePath_;
}

void SVDB::setDatabasePath(std::filesystem::path path) {
  std::lock_guard<std::mutex> guard(fieldsMutex_);
  databasePath_ = std::move(path);
}
