#pragma once

// PendingNoticeTable: one user's pushed friend-zone notices that the user has
// not opened yet, as rows of the SQLite file
// Documents/<uid>.db/friendzone/pendingNotices.sqlite (table "pending":
// "seq" the arrival number, "notice" the display dictionary as JSON text).
// A push costs its own rows: one transaction that deletes the entry it
// replaces and inserts the new ones, so a store of 10,000 notices takes a
// push as fast as an empty one. The file runs in WAL mode with NORMAL
// syncing: a committed push survives the process stopping at any point
// after it. The log is moved into the file (a checkpoint, which waits for
// the disk) at opening, at clearing and once it passes 16 MiB, not at every
// thousand pages as SQLite would, so that pushes seldom wait for the disk.
//
// A file that is no database (or whose table cannot be made) is moved
// aside to "<name>.corrupt" and a fresh one made, so later pushes are kept.
//
// Owned by the notice store, one per user; not thread-safe (the store calls
// it under its lock). Failures are false or an empty load, logged.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class SQLiteConnection;

class PendingNoticeTable {
 public:
  struct Row {
    int64_t seq = 0;
    rt::Json notice;
  };

  // The table of the user, its folder and file made when missing; nothing
  // when the file can be neither opened nor made anew.
  static std::unique_ptr<PendingNoticeTable> openForUser(const std::string& userId);
  static std::filesystem::path pathForUser(const std::string& userId);
  ~PendingNoticeTable();

  // Every row, oldest first; rows whose text is no JSON object are skipped.
  std::vector<Row> load();
  // In one transaction: deletes the row `dropped` (when given) and inserts
  // `added`; nothing is written when any step fails.
  bool apply(std::optional<int64_t> dropped, const std::vector<Row>& added);
  bool clear();

 private:
  explicit PendingNoticeTable(std::shared_ptr<SQLiteConnection> db);
  static std::shared_ptr<SQLiteConnection> openFile(const std::filesystem::path& path);

  std::shared_ptr<SQLiteConnection> db_;
};
