/*
 * Reads a query's rows from a prepared statement that it shares with the connection's cache. The
 * constructor maps column names to positions once, next() moves to a row, and the getters then
 * read that row, so a getter needs a next() that returned true. Getters by name go through that
 * map and treat a missing column like a NULL one. The handle destructors release SQLite's objects
 * once their last holder goes.
 */
#include "foundation/sqlite/SQLiteResultSet.h"

#include <sqlite3.h>

#include <cstdlib>

SQLiteFileHandle::~SQLiteFileHandle() {
  // v2 defers the close while statements are still alive; none should be.
  if (db) sqlite3_close_v2(db);
}

SQLiteStatementHandle::~SQLiteStatementHandle() {
  // The destructor body runs before the `file` member is released, so the statement is finalised
  // while its database is still open.
  if (stmt) sqlite3_finalize(stmt);
}

SQLiteResultSet::~SQLiteResultSet() {
  // Ends the read, so that a cached statement does not hold a lock on the file.
  if (statement_ && statement_->stmt) sqlite3_reset(statement_->stmt);
}

// Needs a live statement. For a query giving two columns named id, the name leads to position 0
// and the second is reachable by index.
SQLiteResultSet::SQLiteResultSet(std::shared_ptr<SQLiteStatementHandle> statement)
    : statement_(std::move(statement)) {
  int count = sqlite3_column_count(statement_->stmt);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement_->stmt, i);
    // The first column of a name wins, as a lookup by name expects.
    if (name) columns_.emplace(name, i);
  }
}

// Stop at the first false: a further step would make SQLite run the query again from its start.
bool SQLiteResultSet::next() {
  int rc = sqlite3_step(statement_->stmt);
  if (rc == SQLITE_ROW) return true;
  failed_ = rc != SQLITE_DONE;
  return false;
}

int SQLiteResultSet::columnCount() const { return sqlite3_column_count(statement_->stmt); }

std::string SQLiteResultSet::columnNameForIndex(int index) const {
  const char* name = sqlite3_column_name(statement_->stmt, index);
  return name ? name : "";
}

// Names must match exactly, including case.
int SQLiteResultSet::columnIndexForName(std::string_view name) const {
  auto it = columns_.find(name);
  return it == columns_.end() ? -1 : it->second;
}

// A missing column counts as NULL, so getters that check this first have a valid index afterwards.
bool SQLiteResultSet::columnIsNull(std::string_view name) const {
  int i = columnIndexForName(name);
  return i < 0 || sqlite3_column_type(statement_->stmt, i) == SQLITE_NULL;
}

std::optional<std::string> SQLiteResultSet::stringForColumn(std::string_view name) const {
  if (columnIsNull(name)) return std::nullopt;
  int i = columnIndexForName(name);
  // Text is fetched before its length, because fetching may convert the value and the length must
  // be that of the result: the number 42 becomes "42" with 2 bytes. The bytes are copied, as
  // SQLite's pointer lasts only until the next step or conversion.
  const unsigned char* text = sqlite3_column_text(statement_->stmt, i);
  int bytes = sqlite3_column_bytes(statement_->stmt, i);
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

std::optional<std::string> SQLiteResultSet::stringForColumnIndex(int index) const {
  if (index < 0 || index >= sqlite3_column_count(statement_->stmt) ||
      sqlite3_column_type(statement_->stmt, index) == SQLITE_NULL)
    return std::nullopt;
  const unsigned char* text = sqlite3_column_text(statement_->stmt, index);
  int bytes = sqlite3_column_bytes(statement_->stmt, index);
  if (!text) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

// SQLite converts other types and keeps the low 32 bits: 4294967298 reads as 2. Use
// longLongIntForColumn for row ids and other large values.
int SQLiteResultSet::intForColumn(std::string_view name) const {
  int i = columnIndexForName(name);
  return i < 0 ? 0 : sqlite3_column_int(statement_->stmt, i);
}

int64_t SQLiteResultSet::longLongIntForColumn(std::string_view name) const {
  int i = columnIndexForName(name);
  return i < 0 ? 0 : sqlite3_column_int64(statement_->stmt, i);
}

double SQLiteResultSet::doubleForColumn(std::string_view name) const {
  int i = columnIndexForName(name);
  return i < 0 ? 0.0 : sqlite3_column_double(statement_->stmt, i);
}

// Goes through the integer value, so a real 0.5 becomes 0 and reads as false.
bool SQLiteResultSet::boolForColumn(std::string_view name) const { return intForColumn(name) != 0; }

std::optional<std::string> SQLiteResultSet::dataForColumn(std::string_view name) const {
  if (columnIsNull(name)) return std::nullopt;
  int i = columnIndexForName(name);
  const void* blob = sqlite3_column_blob(statement_->stmt, i);
  int bytes = sqlite3_column_bytes(statement_->stmt, i);
  // SQLite gives a null pointer for a blob of zero length. It comes back as an empty string,
  // distinct from the nothing of a NULL column.
  if (!blob || bytes <= 0) return std::string();
  return std::string(static_cast<const char*>(blob), static_cast<size_t>(bytes));
}

// Chooses by the type of the value in this row, not the declared column type, so one column can
// give different JSON types from row to row.
rt::Json SQLiteResultSet::objectForColumnIndex(int index) const {
  sqlite3_stmt* stmt = statement_->stmt;
  if (index < 0 || index >= sqlite3_column_count(stmt)) return nullptr;
  switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(stmt, index);
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, index);
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_column_text(stmt, index);
      int bytes = sqlite3_column_bytes(stmt, index);
      return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
    }
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, index));
      int bytes = sqlite3_column_bytes(stmt, index);
      rt::Json::binary_t data;
      if (blob && bytes > 0) data.assign(blob, blob + bytes);
      return rt::Json::binary(std::move(data));
    }
    default:
      return nullptr;
  }
}

rt::Json SQLiteResultSet::resultDictionary() const {
  rt::Json row = rt::Json::object();
  int count = columnCount();
  // When two columns share a name the later one overwrites the earlier, unlike the lookup by name,
  // where the first wins.
  for (int i = 0; i < count; ++i) row[columnNameForIndex(i)] = objectForColumnIndex(i);
  return row;
}
