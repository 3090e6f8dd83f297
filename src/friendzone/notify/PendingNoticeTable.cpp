/*
 * Keeps a user's unopened notices on disk through one SQLite connection that stays open as long as
 * the object lives. openForUser is the way in and yields an object only once openFile has run the
 * schema on the file. load then hands back the rows in arrival order, while apply and clear change
 * them. Since SQLite's own log trimming is off, openFile, apply and clear also keep the
 * write-ahead log short.
 */
#include "friendzone/notify/PendingNoticeTable.h"

#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// The synchronous and wal_autocheckpoint settings last only as long as the connection, so they are
// set at each open, not just when the file is made.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=0;"
    "CREATE TABLE IF NOT EXISTS pending (seq INTEGER PRIMARY KEY, notice TEXT NOT NULL);";
// A row that load skipped can still hold the number handed out next: with rows 1 to 6 readable and
// 7 not, the next arrival is 7 and replaces it instead of failing the transaction.
constexpr const char* kInsert = "INSERT OR REPLACE INTO pending (seq, notice) VALUES (?, ?)";
constexpr const char* kDelete = "DELETE FROM pending WHERE seq = ?";
constexpr const char* kCheckpoint = "PRAGMA wal_checkpoint(TRUNCATE)";
// A checkpoint syncs the disk twice; pushes leave it to be done once the log
// has grown this far (some thousands of pushes), at opening and at clearing.
constexpr std::uintmax_t kLogLimit = 16u << 20;

}  // namespace

std::filesystem::path PendingNoticeTable::pathForUser(const std::string& userId) {
  return rt::Home::shared().documents() / (userId + ".db") / "friendzone" / "pendingNotices.sqlite";
}

std::shared_ptr<SQLiteConnection> PendingNoticeTable::openFile(const std::filesystem::path& path) {
  auto db = SQLiteConnection::connectionWithPath(path);
  db->setOwnerSerialises(true);
  db->setKeepsOpen(true);
  db->setStatementCacheCapacity(4);
  // SQLite reads the file only when a statement needs it, so a file that is no database tends to
  // fail in the schema step rather than in open.
  if (db->open() && db->executeStatements(kSchema) && db->executeStatements(kCheckpoint)) return db;
  rt::Log::warn("pending notices: {} unusable: {}", path.string(), db->lastErrorMessage());
  return nullptr;
}

std::unique_ptr<PendingNoticeTable> PendingNoticeTable::openForUser(const std::string& userId) {
  if (userId.empty()) return nullptr;
  const auto path = pathForUser(userId);
  if (auto made = rt::Files::createDirectories(path.parent_path()); !made.ok()) {
    rt::Log::warn("pending notices: no folder {}: {}", path.parent_path().string(), made.message());
    return nullptr;
  }
  auto db = openFile(path);
  if (!db) {
    // Keep the unreadable file for a look, and go on with a fresh one.
    std::error_code ignored;
    std::filesystem::rename(path, path.string() + ".corrupt", ignored);
    // A log left beside the old name would be taken for the new file's own, so both side files go
    // before the second openFile.
    std::filesystem::remove(path.string() + "-wal", ignored);
    std::filesystem::remove(path.string() + "-shm", ignored);
    db = openFile(path);
  }
  if (!db) return nullptr;
  return std::unique_ptr<PendingNoticeTable>(new PendingNoticeTable(std::move(db)));
}

PendingNoticeTable::PendingNoticeTable(std::shared_ptr<SQLiteConnection> db) : db_(std::move(db)) {}

PendingNoticeTable::~PendingNoticeTable() {
  db_->setKeepsOpen(false);
  (void)db_->close();
}

std::vector<PendingNoticeTable::Row> PendingNoticeTable::load() {
  std::vector<Row> rows;
  auto result = db_->executeQuery("SELECT seq, notice FROM pending ORDER BY seq");
  if (!result) {
    rt::Log::warn("pending notices not read: {}", db_->lastErrorMessage());
    return rows;
  }
  while (result->next()) {
    auto notice = rt::parseJson(result->stringForColumn("notice").value_or(""));
    if (!notice || !notice->is_object()) continue;
    rows.push_back({result->longLongIntForColumn("seq"), std::move(*notice)});
  }
  return rows;
}

bool PendingNoticeTable::apply(std::optional<int64_t> dropped, const std::vector<Row>& added) {
  if (!db_->beginTransaction()) return false;
  bool ok = true;
  if (dropped) {
    auto statement = db_->prepareStatement(kDelete);
    ok = statement && statement->bind(1, *dropped) && statement->execute();
  }
  for (const auto& row : added) {
    if (!ok) break;
    auto statement = db_->prepareStatement(kInsert);
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; by
    // default dump would throw in the middle of the transaction.
    ok = statement && statement->bind(1, row.seq) && statement->bind(2, row.notice.dump(-1, ' ', false, rt::Json::error_handler_t::replace)) && statement->execute();
  }
  if (ok && db_->commit()) {
    std::error_code unknown;
    // The commit already stands, so neither a missing log nor a failed checkpoint changes the
    // result. The limit is 16 * 1,048,576 = 16,777,216 bytes.
    const auto log = std::filesystem::file_size(db_->path().string() + "-wal", unknown);
    if (!unknown && log > kLogLimit) (void)db_->executeStatements(kCheckpoint);
    return true;
  }
  rt::Log::warn("pending notices not written: {}", db_->lastErrorMessage());
  (void)db_->rollback();
  return false;
}

bool PendingNoticeTable::clear() {
  if (db_->executeUpdate("DELETE FROM pending")) {
    (void)db_->executeStatements(kCheckpoint);
    return true;
  }
  rt::Log::warn("pending notices not cleared: {}", db_->lastErrorMessage());
  return false;
}
