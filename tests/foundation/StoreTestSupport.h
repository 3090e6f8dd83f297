#pragma once

// Helpers shared by the store tests: the schema SQLite keeps for a file, the
// form in which it keeps a CREATE statement, and a signed-in user.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"

namespace store_test {

// SQLite keeps "CREATE TABLE name ..." without "IF NOT EXISTS" and without the
// closing ";" (and the blanks after it).
inline std::string storedForm(std::string statement) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  for (const char* kind : {"table", "trigger"}) {
    std::string prefix = std::string("create ") + kind + " if not exists ";
    if (lower(statement.substr(0, prefix.size())) == prefix) {
      std::string upper = kind == std::string("table") ? "CREATE TABLE " : "CREATE TRIGGER ";
      statement = upper + statement.substr(prefix.size());
    }
  }
  while (!statement.empty() && (statement.back() == ';' || statement.back() == ' ')) {
    statement.pop_back();
  }
  return statement;
}

// name -> sql of every table and trigger of the file.
inline std::map<std::string, std::string> schemaOf(const std::filesystem::path& file) {
  std::map<std::string, std::string> schema;
  SQLiteConnection db(file);
  if (!db.open()) return schema;
  auto rows = db.executeQuery(
      "select name, sql from sqlite_master where type in ('table','trigger') and name not like "
      "'sqlite_%'");
  while (rows && rows->next()) {
    schema[rows->stringForColumn("name").value_or("")] = rows->stringForColumn("sql").value_or("");
  }
  return schema;
}

inline void signIn(std::optional<std::string> userId) {
  CurrentUser::installProvider([userId] { return userId; });
}

}  // namespace store_test
