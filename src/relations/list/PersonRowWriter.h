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

 private:
  std::unique_ptr<SQLiteStatement> insert_;
};
