#pragma once

// The profile table KelpaUserInfo of the schema database: one row at most (the
// signed-in user's profile), since every insert first empties the table. The
// application's event centre empties it on a registration error, before the
// session store removes the user's data. Made by its callers and used at once;
// one thread; failures are NO or nil.

#include <optional>

#include "foundation/schema/SVDatabaseModels.h"

class SVUserInfoTabel : public SVDatabaseModels {
 public:
  static constexpr const char* kInsertSql =
      "INSERT OR REPLACE INTO KelpaUserInfo ('avatar','birthday','birthdayType', 'bloodType' "
      ",'classInfo', 'connAddress','constellation','email' "
      ",'homePage','homeTown','language','mobile', 'myselfIntroduce' ,'nowAddress', "
      "'phone','qq','realName' ,'schoolInfo', 'sex','userId','userRole') VALUES "
      "(:avatar,:birthday,:birthdayType,:bloodType,:classInfo,:connAddress,:constellation,:email,"
      ":homePage,:homeTown,:language,:mobile,:myselfIntroduce,:nowAddress,:phone,:qq,:realName,:"
      "schoolInfo,:sex,:userId,:userRole)";

  // The 21 columns from the dictionary's keys of the same names (a missing key
  // binds NULL). Neither opens nor closes `db`: the caller does.
  bool insert(const rt::Json& record) override;
  // Null: NO, nothing done. Otherwise the table is emptied; then an empty
  // dictionary answers NO, any other is inserted.
  // No caller: kept because it is part of the user table's protocol offered to the screens.
  bool doUserInfoInsert(const rt::Json& record);
  std::optional<rt::Json> selectUserInfo();
  bool deleteUserInfoTable();
};
