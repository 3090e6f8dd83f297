#pragma once

// Base of the per-user stores that run on a connection of their own (`db`)
// rather than the base's `database`: the connection slot, binding it to a file
// under the store's operation lock, and dropping it at logout.
//
// Thread-safe: the slot has its own mutex; binding and release also hold the
// store's operation lock, so no operation runs on a half-changed binding.

#include <filesystem>
#include <memory>
#include <mutex>

#include "foundation/store/SVDB.h"

class OwnConnectionDB : public SVDB {
 public:
  void releaseUser() override;

  std::shared_ptr<SQLiteConnection> db() const;
  void setDb(std::shared_ptr<SQLiteConnection> db);

 protected:
  // Points `db` at the file at `path`, under the operation lock.
  void bindOwnConnection(const std::filesystem::path& path);

 private:
  mutable std::mutex dbMutex_;  // guards db_
  std::shared_ptr<SQLiteConnection> db_;
};
