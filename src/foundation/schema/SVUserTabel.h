#pragma once

// The login table KNUser of the schema database: the account last signed in,
// one row at most. The login does not use it (the session store keeps the
// account); SVLoginDBController reaches it. One thread; failures are NO or nil.

#include <optional>

#include "foundation/schema/SVDatabaseModels.h"

class SVUserTabel : public SVDatabaseModels {
 public:
  static constexpr const char* kInsertSql =
      "INSERT OR REPLACE INTO 'KNUser'               (username,nickname,email,avatar,age,sex) "
      "VALUES               (?, ?, ?, ?, ?, ?);";

  std::optional<rt::Json> selectUserLogin();
  // Empties the table, then stores "username", "nickname", "email", "avatar",
  // "age" and "sex" of the dictionary (NULL for a missing key).
  bool updateWithUserLoginTableModel(const rt::Json& record);
  bool deleteUserLoginTable();
};
