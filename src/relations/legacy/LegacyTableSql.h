#pragma once

// Statement pieces shared by the relation area's tables of the schema
// database (KPGroup_Info, KPGroup_Detail): column names quoted so no key can
// end a statement, and every value bound. Free functions; thread-safe.
//
// The older group list's rows (GroupInfo, GroupDetail) keep their tables in
// the signed-in user's other store (other_<uid>.sqlite): the relation store's
// t_group_info has another layout under the same name.

#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace relations {

// "insert or replace into <table> ('k1','k2')values(?,?);" with the values
// (as their text) to bind, in the dictionary's order.
std::string legacyInsertSql(const std::string& table, const rt::Json& params, std::vector<rt::Json>& values);
// "SELECT  * FROM <table> where  "k1"=?  and  "k2"=? ;" with the values to bind.
std::string legacySelectSql(const std::string& table, const rt::Json& conditions, std::vector<rt::Json>& values);
// Makes the older row's table in the other store when it is missing, then runs
// the row's statement there; NO when no user is bound or a statement fails.
bool runOnOlderRowTable(const char* createSql, const char* sql, const std::vector<rt::Json>& values);

}  // namespace relations
