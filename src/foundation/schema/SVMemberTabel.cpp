/*
 * Builds and runs the member table's statements from JSON dictionaries. Keys become column names,
 * quoted where needed, while values are bound to placeholders and never enter the SQL text.
 * Inserts percent-escape the values; queries unescape both keys and values before use. The selects
 * share matchingRows, which opens the connection, builds the query and collects the rows.
 */
#include "foundation/schema/SVMemberTabel.h"

#include <cctype>

#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A column name as the statement writes it: plain names as they are, any other
// between double quotes (so no key can end the statement).
std::string columnName(const std::string& key) {
  // An empty key or a leading digit also needs quotes: userId stays bare, 2nd becomes "2nd" in
  // double quotes.
  bool plain = !key.empty() && !std::isdigit(static_cast<unsigned char>(key[0]));
  for (char c : key) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (plain) return key;
  std::string quoted = "\"";
  // An inner double quote is doubled, so it stays part of the name. Single quotes would not do in
  // a where clause, where they make a text literal instead of a column.
  for (char c : key) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Quotes a name for the insert's column list, where SQLite accepts this form as a column name.
// Inner quotes are doubled: a'b becomes 'a''b'.
std::string singleQuoted(const std::string& key) {
  std::string quoted = "'";
  for (char c : key) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Expects a statement that ends in an open "(" and closes it. One pass builds names, placeholders
// and values, so their order matches: keys a and b append 'a','b')values(?,?) and return two
// values.
std::vector<rt::Json> SVMemberTabel::appDictionary(std::string& statement,
                                                   const rt::Json& params) const {
  std::vector<rt::Json> values;
  std::string placeholders;
  bool first = true;
  for (const auto& [key, value] : params.items()) {
    if (!first) {
      statement += ",";
      placeholders += ",";
    }
    statement += singleQuoted(key);
    placeholders += "?";
    values.emplace_back(rt::percentEscape(rt::stringValue(value), rt::kUrlLegalCharacters));
    first = false;
  }
  statement += ")values(" + placeholders + ")";
  return values;
}

bool SVMemberTabel::doFriendInfoInsert(const rt::Json& params) {
  // An empty dictionary would leave the statement with no columns.
  if (!params.is_object() || params.empty()) return false;
  if (!db_ || !db_->open()) return false;
  std::string statement = std::string("insert or replace into ") + kTableName + " (";
  std::vector<rt::Json> values = appDictionary(statement, params);
  statement += ";";
  return db_->executeUpdate(statement, values);
}

std::optional<SVMemberTabel::Query> SVMemberTabel::appQuearyDictionaryparams(
    const rt::Json& conditions) const {
  // Appended, not built with operator+: g++ 12 at -O2 warns falsely on that form.
  Query query{"SELECT  * FROM ", {}};
  query.sql += kTableName;
  // Without conditions the where clause is left out and every row matches, so
  // doSelectUserFriend({}) is true as soon as the table has a row.
  if (conditions.is_object() && !conditions.empty()) {
    query.sql += " where ";
    bool first = true;
    for (const auto& [key, value] : conditions.items()) {
      auto column = rt::percentUnescape(key);
      auto text = rt::percentUnescape(rt::stringValue(value));
      // One key or value that cannot be unescaped gives up the whole query; skipping just that
      // condition would match more rows than asked for.
      if (!column || !text) return std::nullopt;
      if (!first) query.sql += " and ";
      query.sql += " " + columnName(*column) + "=? ";
      query.args.emplace_back(*text);
      first = false;
    }
  }
  query.sql += ";";
  return query;
}

std::optional<rt::Json> SVMemberTabel::matchingRows(const rt::Json& conditions, bool closeAfter) {
  if (!db_ || !db_->open()) return std::nullopt;
  auto query = appQuearyDictionaryparams(conditions);
  std::optional<rt::Json> rows =
      query ? rowsOf(*db_, query->sql, query->args) : std::optional<rt::Json>();
  if (closeAfter) db_->close();
  // Nothing is kept for a database that does not open; a query that cannot be built or run gives
  // an empty array, like one without matches.
  return rows.value_or(rt::Json::array());
}

std::optional<rt::Json> SVMemberTabel::selectFriendInfo() {
  if (!db_ || !db_->open()) return std::nullopt;
  auto rows = rowsOf(*db_, std::string("SELECT  * FROM ") + kTableName);
  db_->close();
  return rows.value_or(rt::Json::array());
}

bool SVMemberTabel::doSelectUserFriend(const rt::Json& conditions) {
  auto rows = matchingRows(conditions, true);
  return rows && !rows->empty();
}

std::optional<rt::Json> SVMemberTabel::doSelectGroupIDMenber(const rt::Json& conditions) {
  return matchingRows(conditions, true);
}

std::optional<rt::Json> SVMemberTabel::doSelectIDUserInfo(const rt::Json& conditions) {
  // The connection stays open after a hit and is closed below on a miss; front() is reached only
  // with at least one row.
  auto rows = matchingRows(conditions, false);
  if (!rows || rows->empty()) {
    if (db_) db_->close();
    return std::nullopt;
  }
  return rows->front();
}

bool SVMemberTabel::deleteFriendInfoTable() {
  if (!db_ || !db_->open()) return false;
  // Removes the rows and keeps the table, so later inserts need no new CREATE.
  bool ok = runInTransaction(*db_, std::string("DELETE  FROM ") + kTableName);
  db_->close();
  return ok;
}
