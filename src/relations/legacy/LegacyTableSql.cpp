/*
 * Builds parameterised insert and select text for tables addressed by dictionary, and runs the
 * older rows' statements in the signed-in user's other store. The two builders only produce text
 * and fill a values vector; the caller must execute both together, because the nth question mark
 * takes the nth value. The last function opens nothing itself but works inside the store's own
 * operation.
 */
#include "relations/legacy/LegacyTableSql.h"

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVOtherDB.h"
#include "platform/runtime/values/JsonValue.h"

namespace relations {

namespace {

// Doubles each quote character inside the name, so a'b becomes 'a''b' and stays one token.
std::string legacyQuoted(const std::string& text, char quote) {
  std::string out(1, quote);
  for (char c : text) out += c == quote ? std::string(2, quote) : std::string(1, c);
  return out + quote;
}

}  // namespace

// Values are appended, so pass an empty vector. Empty params would give "()values()", so callers
// have to refuse them first.
std::string legacyInsertSql(const std::string& table, const rt::Json& params, std::vector<rt::Json>& values) {
  std::string columns;
  std::string marks;
  for (const auto& [key, value] : params.items()) {
    if (!columns.empty()) {
      columns += ",";
      marks += ",";
    }
    columns += legacyQuoted(key, '\'');
    marks += "?";
    values.emplace_back(rt::stringValue(value));
  }
  return "insert or replace into " + table + " (" + columns + ")values(" + marks + ");";
}

std::string legacySelectSql(const std::string& table, const rt::Json& conditions, std::vector<rt::Json>& values) {
  std::string sql = "SELECT  * FROM " + table;
  if (conditions.is_object() && !conditions.empty()) {
    sql += " where ";
    bool first = true;
    for (const auto& [key, value] : conditions.items()) {
      if (!first) sql += " and ";
      // Double quotes matter here: in a comparison SQLite would take a single-quoted key as a text
      // constant, not a column.
      sql += " " + legacyQuoted(key, '"') + "=? ";
      values.emplace_back(rt::stringValue(value));
      first = false;
    }
  }
  return sql + ";";
}

bool runOnOlderRowTable(const char* createSql, const char* sql, const std::vector<rt::Json>& values) {
  bool stored = false;
  (void)SVOtherDB::shareOtherDB()->executeOperate([&](SQLiteConnection& connection) {
    // The row's statement is skipped when the table cannot be made; stored also stays false if the
    // block never runs.
    stored = connection.executeUpdate(createSql) && connection.executeUpdate(sql, values);
  });
  return stored;
}

}  // namespace relations
