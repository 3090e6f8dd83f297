#pragma once

// A handle on the user's second schema file, Documents/<uid>.db/
// 2.0v_MoveDesk.sqlite (the version word first), made on the file of the user
// signed in at its creation and never opened here; it runs no statement. Closed
// when the object goes.

#include <memory>

#include "foundation/sqlite/SQLiteConnection.h"

class SVDeskTable {
 public:
  SVDeskTable();
  ~SVDeskTable();
  SVDeskTable(const SVDeskTable&) = delete;
  SVDeskTable& operator=(const SVDeskTable&) = delete;

  const std::shared_ptr<SQLiteConnection>& db() const { return db_; }

 private:
  std::shared_ptr<SQLiteConnection> db_;
};
