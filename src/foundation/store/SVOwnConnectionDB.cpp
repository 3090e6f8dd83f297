/*
 * Sets or clears the store's own connection while holding operateLock, so neither can happen in
 * the middle of an operation that holds that lock.
 */
#include "foundation/store/SVOwnConnectionDB.h"

void SVOwnConnectionDB::releaseUser() {
  {
    std::lock_guard<std::mutex> guard(operateLock());
    setDb(nullptr);
  }
  // Called after the inner block has ended, so operateLock is free again by then.
  SVDB::releaseUser();
}

std::shared_ptr<SQLiteConnection> SVOwnConnectionDB::db() const {
  std::lock_guard<std::mutex> guard(dbMutex_);
  return db_;
}

void SVOwnConnectionDB::setDb(std::shared_ptr<SQLiteConnection> db) {
  std::lock_guard<std::mutex> guard(dbMutex_);
  db_ = std::move(db);
}

void SVOwnConnectionDB::bindOwnConnection(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> guard(operateLock());
  setDb(SQLiteConnection::connectionWithPath(path));
}
