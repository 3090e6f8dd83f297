#pragma once

// PersonRowWriter: writes people (SVFriendModel) into the relation store's
// t_user_info through one prepared INSERT OR REPLACE of every column, bound
// by position. The row is the one an insert through the row model's
// dictionary makes: the same values of the same types (containers as their
// compact JSON text, "userName" the display name), and a column the model
// does not hold gets NULL, which is what leaving it out gives (the table has
// no defaults). What a synchronisation of thousands of people needs: no
// dictionary and no statement text per row.
//
// rewrite() brings a stored row (same userId and groupId) to the same values
// in place, keeping its place in the table, and writes nothing when they are
// already equal as stored (SQLite's comparison under the columns' affinity):
// for a list stored again as it was.
//
// Used under the store's lock on its open connection, inside the caller's
// transaction; lives no longer than that transaction. Failures are false.

#include <memory>

class SQLiteConnection;
class SQLiteStatement;
class SVFriendModel;

class PersonRowWriter {
 public:
  explicit PersonRowWriter(SQLiteConnection& connection);
  ~PersonRowWriter();
  PersonRowWriter(const PersonRowWriter&) = delete;
  PersonRowWriter& operator=(const PersonRowWriter&) = delete;

  // False when the statement did not prepare.
  bool ready() const { return insert_ != nullptr; }
  bool write(const SVFriendModel& person);
  // False when the statement fails (a row that is not stored is no failure:
  // nothing changes).
  bool rewrite(const SVFriendModel& person);

 private:
  bool run(SQLiteStatement& statement, const SVFriendModel& person);

  SQLiteConnection& connection_;
  std::unique_ptr<SQLiteStatement> insert_;
  std::unique_ptr<SQLiteStatement> update_;
};
