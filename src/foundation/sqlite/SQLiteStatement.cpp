/*
 * Binds typed values straight to one prepared statement and runs it, with no JSON in between. A
 * batch binds, calls execute() and binds again, since execute() resets the statement; after
 * stepping by hand, reset() must come before new values. The destructor leaves the shared
 * statement clean for its next user.
 */
#include "foundation/sqlite/SQLiteStatement.h"

#include <sqlite3.h>

#include <climits>

SQLiteStatement::SQLiteStatement(std::shared_ptr<SQLiteStatementHandle> handle) : handle_(std::move(handle)) {}

SQLiteStatement::~SQLiteStatement() {
  // The connection may hand the statement out again: nothing of this use
  // (a read in progress, a pointer to a text of the caller's) stays behind.
  sqlite3_reset(handle_->stmt);
  sqlite3_clear_bindings(handle_->stmt);
}

// SQLite refuses a new value while the statement is part-way through its rows.
bool SQLiteStatement::bind(int index, int64_t value) {
  return sqlite3_bind_int64(handle_->stmt, index, value) == SQLITE_OK;
}

bool SQLiteStatement::bind(int index, double value) {
  return sqlite3_bind_double(handle_->stmt, index, value) == SQLITE_OK;
}

bool SQLiteStatement::bind(int index, std::string_view text) {
  // A larger size would not fit SQLite's int length, and a negative length would mean reading up
  // to a zero byte.
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  // A text of the caller's, alive until the statement has run.
  return sqlite3_bind_text(handle_->stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
         SQLITE_OK;
}

bool SQLiteStatement::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

bool SQLiteStatement::bindNull(int index) { return sqlite3_bind_null(handle_->stmt, index) == SQLITE_OK; }

bool SQLiteStatement::bindBlob(int index, const void* bytes, size_t size) {
  if (size > static_cast<size_t>(INT_MAX)) return false;
  return sqlite3_bind_blob(handle_->stmt, index, bytes, static_cast<int>(size), SQLITE_STATIC) == SQLITE_OK;
}

// Does not reset, so the row's values stay readable. A busy file also comes back as kError.
SQLiteStatement::Step SQLiteStatement::step() {
  switch (sqlite3_step(handle_->stmt)) {
    case SQLITE_ROW:
      return Step::kRow;
    case SQLITE_DONE:
      return Step::kDone;
    default:
      return Step::kError;
  }
}

bool SQLiteStatement::execute() {
  Step result = step();
  while (result == Step::kRow) result = step();
  sqlite3_reset(handle_->stmt);
  return result == Step::kDone;
}

void SQLiteStatement::reset() { sqlite3_reset(handle_->stmt); }

std::string SQLiteStatement::errorMessage() const {
  // SQLite keeps one message per connection, so read it before any other call on that connection.
  const char* message = sqlite3_errmsg(sqlite3_db_handle(handle_->stmt));
  return message ? message : "";
}
