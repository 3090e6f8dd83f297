/*
 * Builds the SQL for the task table from JSON records and conditions, then runs it. A key enters
 * the statement text only after isColumn accepts it, while its value goes into a separate list, so
 * placeholders and values must be collected in the same order. A refused key ends the call before
 * the database is opened.
 */
#include "request/tasks/SVBgTaskTable.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> kColumns{"uuid", "userid", "retry", "state", "subType", "tType"};

bool isUsableRecord(const rt::Json& record) { return record.is_object() && !record.empty(); }

}  // namespace

bool SVBgTaskTable::isColumn(const std::string& name) {
  for (auto column : kColumns) {
    if (column == name) return true;
  }
  return false;
}

// Appends to values instead of replacing them, so a caller may have put its own there first.
// Conditions on state and uuid give "state=? AND uuid=?" and two more values.
std::optional<std::string> SVBgTaskTable::whereTerms(const rt::Json& conditions, std::vector<rt::Json>& values) {
  std::string terms;
  for (const auto& [key, value] : conditions.items()) {
    if (!isColumn(key)) return std::nullopt;
    if (!terms.empty()) terms += " AND ";
    terms += key + "=?";
    values.push_back(value);
  }
  return terms;
}

bool SVBgTaskTable::run(const std::string& sql, const std::vector<rt::Json>& values) {
  if (!db_ || !db_->open()) return false;
  const bool ok = db_->executeUpdate(sql, values);
  db_->close();
  return ok;
}

bool SVBgTaskTable::insertTable(const rt::Json& record) {
  if (!isUsableRecord(record)) return false;
  std::string columns;
  std::string marks;
  std::vector<rt::Json> values;
  for (const auto& [key, value] : record.items()) {
    if (!isColumn(key)) return false;
    if (!columns.empty()) {
      columns += ",";
      marks += ",";
    }
    columns += key;
    marks += "?";
    values.push_back(value);
  }
  return run("insert or replace into " + std::string(kTableName) + " (" + columns + ")values(" + marks + ");", values);
}

bool SVBgTaskTable::updateTask(const rt::Json& record, const rt::Json& condition) {
  if (!isUsableRecord(record) || !isUsableRecord(condition)) return false;
  std::string assignments;
  std::vector<rt::Json> values;
  for (const auto& [key, value] : record.items()) {
    if (!isColumn(key)) return false;
    if (!assignments.empty()) assignments += ",";
    assignments += key + "=?";
    values.push_back(value);
  }
  // The condition's values must follow the assigned ones, as their placeholders do: "set
  // state=?,uuid=? where uuid=?" takes state, uuid, uuid.
  auto where = whereTerms(condition, values);
  if (!where) return false;
  return run("update " + std::string(kTableName) + " set " + assignments + " where " + *where + ";", values);
}

std::optional<rt::Json> SVBgTaskTable::selectTable(const rt::Json& conditions) {
  std::vector<rt::Json> values;
  std::string sql = "SELECT * FROM " + std::string(kTableName);
  // Anything but a filled object leaves out the where clause and reads the whole table.
  if (conditions.is_object() && !conditions.empty()) {
    auto where = whereTerms(conditions, values);
    if (!where) return std::nullopt;
    sql += " where " + *where;
  }
  sql += ";";
  if (!db_ || !db_->open()) return std::nullopt;
  auto rows = rowsOf(*db_, sql, values);
  db_->close();
  return rows;
}

bool SVBgTaskTable::deleteTable(const rt::Json& conditions) {
  // Unlike a select, a delete without conditions is refused, so it cannot empty the table.
  if (!isUsableRecord(conditions)) return false;
  std::vector<rt::Json> values;
  auto where = whereTerms(conditions, values);
  if (!where) return false;
  return run("delete from " + std::string(kTableName) + " where " + *where + ";", values);
}
