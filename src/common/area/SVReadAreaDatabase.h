#pragma once

// SVReadAreaDatabase: the reader of the read-only area database "address.db"
// (table "province_city": column 1 the area code `zonenum`, 2 the name
// `zoneStr`, 3 the level `type` (1 province, 2 city, 3 county), 4 the code one
// level up `refrence`). The database ships among the resources and is copied
// into Documents on first use; every query opens that copy, runs one bound
// statement and closes it.
//
// Stateless, any thread. Failures are values: a missing or unreadable
// database, or a code without a row, gives nothing (empty lists, nullopt).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SVReadAreaDatabase {
 public:
  static constexpr const char* kDatabaseName = "address.db";
  static constexpr const char* kTableName = "province_city";
  // Level of the query that lists the children of a code instead of a level.
  static constexpr int kByReference = -1;

  // The path of the file in Documents, copied there from the resources when
  // missing (a failed copy is not reported: the queries then find nothing).
  static std::string readDatabase(const std::string& fileName);

  // Rows of a level (type 1, 2 or 3), or with type -1 the rows whose refrence
  // is `reference`, in database order: names appended to `names`, codes (as
  // text) to `codes`; either may be null.
  static void quaryAreaDataBaseWithType(int type, std::int64_t reference, std::vector<std::string>* names,
                                        std::vector<std::string>* codes);
  // The same rows as code text -> name.
  static void quaryAreaDatabaseWithType(int type, std::int64_t reference, std::map<std::string, std::string>& dic);
  // The name of a code.
  static std::optional<std::string> queryAreaStringWithAreaCode(std::int64_t code);
  // The names from the province down to the code, joined by "、"; `tail` is
  // appended after the code's own name.
  static std::optional<std::string> queryFullAreaStringWithAreaCode(std::int64_t code,
                                                                   const std::optional<std::string>& tail);
};
