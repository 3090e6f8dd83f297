/*
 * Runs SQL against one SQLite file through a shared open handle. A single statement follows one
 * path: prepare() finds or compiles it, a bind step turns JSON values into SQLite values, then
 * step() drives it to its end or a result set takes it over and reads the rows later. Compiled
 * statements may stay in a list with an index by text, and the two must change together. open()
 * has to succeed first, since without a handle there is nothing to prepare on. A failure's message
 * stays until the next failure or successful opening.
 */
#include "foundation/sqlite/SQLiteConnection.h"

#include <sqlite3.h>

#include <atomic>
#include <utility>

#include "foundation/files/PrivateFiles.h"

std::shared_ptr<SQLiteConnection> SQLiteConnection::connectionWithPath(std::filesystem::path path) {
  return std::make_shared<SQLiteConnection>(std::move(path));
}

SQLiteConnection::SQLiteConnection(std::filesystem::path path) : path_(std::move(path)) {}

SQLiteConnection::~SQLiteConnection() {
  // Without this, close() would return early on a connection that keeps itself open.
  keepsOpen_ = false;
  close();
}

bool SQLiteConnection::open() {
  if (handle_) return true;
  // A new file is made owner-only before SQLite sees it: SQLite would make it
  // 0644, and its -wal and -shm files take the mode of the database file.
  // A failure here leaves the open to report it.
  (void)PrivateFiles::makeFile(path_);
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                          (ownerSerialises_ ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX),
                      nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails. Its message is copied out first,
    // because closing the handle ends the message's life.
    recordError(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db) sqlite3_close_v2(db);
    return false;
  }
  // Another process (the sqlite3 tool, a second connection of ours) may hold the
  // file for a moment; wait a little instead of failing at once.
  sqlite3_busy_timeout(db, 2000);
  // SQLite's change counters start again with each opening, so two openings could show equal
  // counts. This process-wide number keeps their change stamps apart.
  static std::atomic<uint64_t> openings{0};
  handle_ = std::make_shared<SQLiteFileHandle>(db, ++openings);
  lastError_.clear();
  return true;
}

void SQLiteConnection::setStatementCacheCapacity(size_t capacity) {
  cacheCapacity_ = capacity;
  while (cache_.size() > cacheCapacity_) dropOldestStatement();
}

// Needs a non-empty cache. One text can have several entries, so the index entry is matched by
// list position, not by text alone. A result set that still holds the dropped statement keeps it
// alive.
void SQLiteConnection::dropOldestStatement() {
  auto last = std::prev(cache_.end());
  auto [from, to] = cacheIndex_.equal_range(last->first);
  for (auto it = from; it != to; ++it) {
    if (it->second == last) {
      cacheIndex_.erase(it);
      break;
    }
  }
  // Last, because the index key is a view into the text stored in this list node.
  cache_.pop_back();
}

bool SQLiteConnection::close() {
  if (keepsOpen_) return true;
  // The index goes before the list, as its keys point into the list's strings.
  cacheIndex_.clear();
  cache_.clear();
  handle_.reset();
  inTransaction_ = false;
  return true;
}

void SQLiteConnection::recordError(std::string message) { lastError_ = std::move(message); }

// Hands out a statement that nobody else is using, reset and without old values. With capacity 2
// and the list B, A, asking for A moves it to the front; asking then for C gives C, A, B, and B is
// dropped.
std::shared_ptr<SQLiteStatementHandle> SQLiteConnection::prepare(std::string_view sql) {
  if (!handle_) {
    recordError("the database is not open");
    return nullptr;
  }
  if (cacheCapacity_ > 0) {
    auto [from, to] = cacheIndex_.equal_range(sql);
    for (auto found = from; found != to; ++found) {
      auto it = found->second;
      // A statement still held by a result set is in use: make another.
      if (it->second.use_count() > 1) continue;
      sqlite3_reset(it->second->stmt);
      sqlite3_clear_bindings(it->second->stmt);
      // Splicing moves the node without copying it, so the iterator and the text view in the index
      // stay valid.
      cache_.splice(cache_.begin(), cache_, it);
      return cache_.front().second;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  int rc =
      sqlite3_prepare_v2(handle_->db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK || !stmt) {
    // A text of only blanks or comments compiles without an error but yields no statement, so it
    // needs a message of its own.
    recordError(rc != SQLITE_OK ? sqlite3_errmsg(handle_->db) : "empty statement");
    if (stmt) sqlite3_finalize(stmt);
    return nullptr;
  }
  auto statement = std::make_shared<SQLiteStatementHandle>(handle_, stmt);
  if (cacheCapacity_ > 0) {
    cache_.emplace_front(std::string(sql), statement);
    // The key must view the list's own copy of the text; the caller's `sql` may be gone after this
    // call.
    cacheIndex_.emplace(std::string_view(cache_.front().first), cache_.begin());
    if (cache_.size() > cacheCapacity_) dropOldestStatement();
  }
  return statement;
}

namespace {

// Binds one JSON value at a 1-based index and returns SQLite's result code. Texts and blobs are
// bound as transient, so SQLite takes its own copy and the JSON value need not outlive the call.
int bindValue(sqlite3_stmt* stmt, int index, const rt::Json& value) {
  switch (value.type()) {
    case rt::Json::value_t::null:
    case rt::Json::value_t::discarded:
      return sqlite3_bind_null(stmt, index);
    case rt::Json::value_t::boolean:
      return sqlite3_bind_int(stmt, index, value.get<bool>() ? 1 : 0);
    case rt::Json::value_t::number_integer:
      return sqlite3_bind_int64(stmt, index, value.get<int64_t>());
    case rt::Json::value_t::number_unsigned:
      return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.get<uint64_t>()));
    case rt::Json::value_t::number_float:
      return sqlite3_bind_double(stmt, index, value.get<double>());
    case rt::Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    }
    case rt::Json::value_t::binary: {
      const auto& bytes = value.get_binary();
      return sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT);
    }
    case rt::Json::value_t::object:
    case rt::Json::value_t::array: {
      // Containers go in as their compact JSON text.
      std::string text = value.dump(-1, ' ', false, rt::Json::error_handler_t::replace);
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    }
  }
  return SQLITE_MISUSE;
}

}  // namespace

bool SQLiteConnection::bindPositional(SQLiteStatementHandle& statement,
                                      const std::vector<rt::Json>& args) {
  int count = sqlite3_bind_parameter_count(statement.stmt);
  // Spare values are ignored: two placeholders with three values bind the first two.
  if (static_cast<size_t>(count) > args.size()) {
    recordError("the statement has more placeholders than values");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (bindValue(statement.stmt, i + 1, args[static_cast<size_t>(i)]) != SQLITE_OK) {
      recordError(sqlite3_errmsg(handle_->db));
      return false;
    }
  }
  return true;
}

// Goes through the statement's placeholders, not the keys, so unused keys in `params` do no harm.
// A name used twice, such as :id, has one index and is bound once.
bool SQLiteConnection::bindNamed(SQLiteStatementHandle& statement, const rt::Json& params) {
  int count = sqlite3_bind_parameter_count(statement.stmt);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(statement.stmt, i);
    if (!name || !*name) {
      recordError("a positional placeholder in a statement with named values");
      return false;
    }
    std::string key(name + 1);  // drop the ':', '@' or '$'
    if (!params.is_object() || !params.contains(key)) {
      recordError("no value for the placeholder " + std::string(name));
      return false;
    }
    if (bindValue(statement.stmt, i, params[key]) != SQLITE_OK) {
      recordError(sqlite3_errmsg(handle_->db));
      return false;
    }
  }
  return true;
}

bool SQLiteConnection::step(SQLiteStatementHandle& statement) {
  int rc = sqlite3_step(statement.stmt);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement.stmt);
  // The message is taken before the reset, while it still belongs to the failed step.
  if (rc != SQLITE_DONE) recordError(sqlite3_errmsg(handle_->db));
  // A kept statement must not hold its read or write state until its next use.
  sqlite3_reset(statement.stmt);
  return rc == SQLITE_DONE;
}

// Each stage runs only if the one before succeeded, so lastError_ tells of the first failure.
bool SQLiteConnection::executeUpdate(std::string_view sql, const std::vector<rt::Json>& args) {
  auto statement = prepare(sql);
  return statement && bindPositional(*statement, args) && step(*statement);
}

bool SQLiteConnection::executeUpdateWithParameterDictionary(std::string_view sql,
                                                            const rt::Json& params) {
  auto statement = prepare(sql);
  return statement && bindNamed(*statement, params) && step(*statement);
}

bool SQLiteConnection::executeStatements(std::string_view sql) {
  if (!handle_) {
    recordError("the database is not open");
    return false;
  }
  // sqlite3_exec reads up to a terminating zero, which a string_view does not promise.
  std::string text(sql);
  char* error = nullptr;
  // Execution stops at the first error. Statements before it keep their effect unless the text or
  // the caller has a transaction around them.
  int rc = sqlite3_exec(handle_->db, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    recordError(error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    return false;
  }
  return true;
}

// Nothing is stepped here, so an error while running shows up in the result set's next() and
// failed(). Moving the statement in leaves the result set as its holder, which marks a cached
// statement as busy until the result set goes.
std::unique_ptr<SQLiteResultSet> SQLiteConnection::executeQuery(std::string_view sql,
                                                                const std::vector<rt::Json>& args) {
  auto statement = prepare(sql);
  if (!statement || !bindPositional(*statement, args)) return nullptr;
  return std::make_unique<SQLiteResultSet>(std::move(statement));
}

std::unique_ptr<SQLiteResultSet> SQLiteConnection::executeQueryWithParameterDictionary(
    std::string_view sql, const rt::Json& params) {
  auto statement = prepare(sql);
  if (!statement || !bindNamed(*statement, params)) return nullptr;
  return std::make_unique<SQLiteResultSet>(std::move(statement));
}

std::unique_ptr<SQLiteStatement> SQLiteConnection::prepareStatement(std::string_view sql) {
  auto statement = prepare(sql);
  if (!statement) return nullptr;
  return std::make_unique<SQLiteStatement>(std::move(statement));
}

int64_t SQLiteConnection::lastInsertRowId() const {
  return handle_ ? sqlite3_last_insert_rowid(handle_->db) : 0;
}

int SQLiteConnection::changes() const { return handle_ ? sqlite3_changes(handle_->db) : 0; }

std::optional<SQLiteConnection::ChangeStamp> SQLiteConnection::changeStamp() {
  if (!handle_) return std::nullopt;
  ChangeStamp stamp;
  stamp.opening = handle_->opening;
  stamp.ownChanges = sqlite3_total_changes64(handle_->db);
  auto pragma = [&](const char* name, int64_t& into) {
    auto rows = executeQuery(std::string("PRAGMA ") + name);
    if (!rows || !rows->next()) return false;
    into = rows->longLongIntForColumn(name);
    return true;
  };
  // If either read fails there is no stamp at all, so a half-filled one cannot compare equal by
  // chance.
  if (!pragma("data_version", stamp.dataVersion) || !pragma("schema_version", stamp.schemaVersion)) {
    return std::nullopt;
  }
  return stamp;
}

// An exclusive begin takes the lock at once, so a competing connection makes this call fail after
// the busy wait, not a later write.
bool SQLiteConnection::beginTransaction() {
  bool ok = executeUpdate("begin exclusive transaction");
  if (ok) inTransaction_ = true;
  return ok;
}

bool SQLiteConnection::commit() {
  bool ok = executeUpdate("commit transaction");
  // A commit refused because the file is busy leaves the transaction open, so the flag stays set
  // and the caller can retry or roll back.
  if (ok) inTransaction_ = false;
  return ok;
}

bool SQLiteConnection::rollback() {
  bool ok = executeUpdate("rollback transaction");
  if (ok) inTransaction_ = false;
  return ok;
}

// Ignores ASCII case and looks at tables, not views. A failed query also answers false.
bool SQLiteConnection::tableExists(std::string_view table) {
  auto rows =
      executeQuery("select name from sqlite_master where type='table' and lower(name)=lower(?)",
                   {std::string(table)});
  return rows && rows->next();
}
