#pragma once

// The rows of one query, read one at a time with values by column name (or
// index). Made by SQLiteConnection::executeQuery; owned by the caller, used on
// the caller's thread, finalises its statement when it goes. A NULL column
// reads as nothing (std::nullopt), 0 or false. Nothing throws.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"

struct sqlite3;
struct sqlite3_stmt;

// The open SQLite file, shared by the connection and the statements made on
// it, so that a statement never outlives its file.
struct SQLiteFileHandle {
  SQLiteFileHandle(sqlite3* db, uint64_t opening) : db(db), opening(opening) {}
  ~SQLiteFileHandle();
  sqlite3* db;
  uint64_t opening;  // tells this opening from every other one of the process
};

struct SQLiteStatementHandle {
  SQLiteStatementHandle(std::shared_ptr<SQLiteFileHandle> file, sqlite3_stmt* stmt)
      : file(std::move(file)), stmt(stmt) {}
  ~SQLiteStatementHandle();
  std::shared_ptr<SQLiteFileHandle> file;
  sqlite3_stmt* stmt;
};

class SQLiteResultSet {
 public:
  explicit SQLiteResultSet(std::shared_ptr<SQLiteStatementHandle> statement);
  // Resets the statement, which its connection may keep for a later use.
  ~SQLiteResultSet();
  SQLiteResultSet(const SQLiteResultSet&) = delete;
  SQLiteResultSet& operator=(const SQLiteResultSet&) = delete;

  // Moves to the next row; false after the last row or on an error.
  bool next();
  // True when the last next() stopped on an error rather than at the end.
  bool failed() const { return failed_; }

  int columnCount() const;
  std::string columnNameForIndex(int index) const;
  // -1 when the query has no such column.
  int columnIndexForName(std::string_view name) const;

  bool columnIsNull(std::string_view name) const;
  std::optional<std::string> stringForColumn(std::string_view name) const;
  int intForColumn(std::string_view name) const;
  int64_t longLongIntForColumn(std::string_view name) const;
  double doubleForColumn(std::string_view name) const;
  bool boolForColumn(std::string_view name) const;
  // A blob column's bytes (a text column gives its text bytes).
  std::optional<std::string> dataForColumn(std::string_view name) const;

  // The value as it is stored: integer or real as a number, text as a string,
  // blob as JSON binary, NULL as null.
  rt::Json objectForColumnIndex(int index) const;
  // A column's value as text (a number gives its text), by position: for
  // reading many rows of a known statement without name lookups.
  std::optional<std::string> stringForColumnIndex(int index) const;
  // The current row as {column name: value}, in column order.
  rt::Json resultDictionary() const;

 private:
  std::shared_ptr<SQLiteStatementHandle> statement_;
  std::map<std::string, int, std::less<>> columns_;
  bool failed_ = false;
};
