#pragma once

// Statement pieces shared by the relation area's tables of the schema
// database (KPGroup_Info, KPGroup_Detail): column names quoted so no key can
// end a statement, and every value bound. Free functions; thread-safe.

#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

namespace relations {

// "insert or replace into <table> ('k1','k2')values(?,?);" with the values
// (as their text) to bind, in the dictionary's order.
std::string legacyInsertSql(const std::string& table, const rt::Json& params, std::vector<rt::Json>& values);
// "SELECT  * FROM <table> where  "k1"=?  and  "k2"=? ;" with the values to bind.
std::string legacySelectSql(const std::string& table, const rt::Json& conditions, std::vector<rt::Json>& values);

}  // namespace relations
