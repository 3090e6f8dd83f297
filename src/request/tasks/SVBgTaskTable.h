#pragma once

// The task table kelpa_bg_task of the per-user schema database: one row per
// background task, columns uuid (the key that "insert or replace" replaces
// on), userid, retry, state, subType and tType. Every value is bound to a
// placeholder; column names are taken only from that list of six, so a record
// or condition with any other key is refused.
//
// Made by SVBgTaskDBController on the schema database of the user signed in at
// that moment. One caller at a time (the runner calls it under its lock);
// each operation opens the file, runs and closes it. Failures are NO, or
// nothing for a select that cannot run.

#include <optional>
#include <string>
#include <vector>

#include "foundation/schema/SVDatabaseModels.h"

class SVBgTaskTable : public SVDatabaseModels {
 public:
  static constexpr const char* kTableName = "kelpa_bg_task";

  // "insert or replace" of the whole record; NO for an empty or missing record.
  bool insertTable(const rt::Json& record);
  // Sets every column of the record on the rows matching every condition
  // (column to value, joined by AND); NO for an empty record or no condition.
  bool updateTask(const rt::Json& record, const rt::Json& condition);
  // The rows matching every condition (all rows for none), as column-name
  // dictionaries in table order.
  std::optional<rt::Json> selectTable(const rt::Json& conditions);
  // Deletes the rows matching every condition; NO without a condition.
  bool deleteTable(const rt::Json& conditions);

  // Whether the name is one of the six columns.
  static bool isColumn(const std::string& name);

 private:
  // "a=? AND b=?" with the values in the same order; nothing for an unknown column.
  static std::optional<std::string> whereTerms(const rt::Json& conditions, std::vector<rt::Json>& values);
  bool run(const std::string& sql, const std::vector<rt::Json>& values);
};
