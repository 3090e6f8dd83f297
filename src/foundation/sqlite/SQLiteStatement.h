#pragma once

// One prepared statement of a SQLiteConnection, bound by type and run by the
// caller: the road for a statement run many times in a row (a batch of
// inserts), where binding through JSON values and finding the statement by its
// text at every run would cost more than SQLite's own work.
//
// Made by SQLiteConnection::prepareStatement, which keeps the statement for
// later uses once this object is gone. Used on the connection's thread, under
// its owner's serialisation; must not outlive a transaction it runs in. Texts
// are bound without a copy: a bound text must stay alive until the statement
// has run (execute() or the last step()). Failures are values (false,
// kError) with SQLite's message in errorMessage(). Nothing throws.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/sqlite/SQLiteResultSet.h"

class SQLiteStatement {
 public:
  enum class Step { kRow, kDone, kError };

  explicit SQLiteStatement(std::shared_ptr<SQLiteStatementHandle> handle);
  // Resets the statement and clears its values for its next use.
  ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  // Binds the value to the 1-based placeholder; false when SQLite refuses it
  // (no such placeholder).
  bool bind(int index, int64_t value);
  bool bind(int index, double value);
  bool bind(int index, std::string_view text);
  bool bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  bool bind(int index, const std::optional<std::string>& text);  // nothing binds NULL
  bool bindNull(int index);
  // Bytes of the caller's, bound without a copy like a text.
  bool bindBlob(int index, const void* bytes, size_t size);

  // One step of a query: a row, the end, or an error.
  Step step();
  // Runs the statement to its end; true when it finished without an error.
  // Either way the statement is reset for its next run (its values stay bound).
  bool execute();
  // Makes the statement ready to run again (its values stay bound).
  void reset();

  std::string errorMessage() const;

 private:
  std::shared_ptr<SQLiteStatementHandle> handle_;
};
