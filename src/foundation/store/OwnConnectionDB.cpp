/*
 * Swaps the store's own connection under dbMutex_, with the operation lock taken first for bind
 * and release.
 */
#include "foundation/store/OwnConnectionDB.h"

void OwnConnectionDB::releaseUser() {
  {
    // This scope must end before SVDB::releaseUser(), which takes the same non-recursive lock and
    // would deadlock.
    std::lock_guard<std::mutex> guard(operateLock());
    setDb(nullptr);
  }
  SVDB::releaseUser();
}

std::shared_ptr<SQLiteConnection> OwnConnectionDB::db() const {
  std::lock_guard<std::mutex> guard(dbMutex_);
  return db_;
}

void OwnConnectionDB::setDb(std::shared_ptr<SQLiteConnection> db) {
  std::lock_guard<std::mutex> guard(dbMutex_);
  db_ = std::move(db);
}

void OwnConnectionDB::bindOwnConnection(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> guard(operateLock());
  setDb(SQLiteConnection::connectionWithPath(path));
}
