/*
 * Turns JSON members and result columns into the optional fields of the row models, so that
 * absent, null and NULL end up as one state, the unset field. intColumn differs: it yields a
 * number for each row.
 */
#include "relations/model/RelationValues.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"

namespace relations {

SVField decimalTextOf(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return rt::Json(std::to_string(rt::intValue(value)));
}

SVField valueOf(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  return value;
}

SVField textColumn(const SQLiteResultSet& row, const char* column) {
  auto text = row.stringForColumn(column);
  return text ? SVField(rt::Json(*text)) : SVField();
}

SVField jsonColumn(const SQLiteResultSet& row, const char* column) {
  auto text = row.stringForColumn(column);
  if (!text) return std::nullopt;
  // Text that does not parse is treated like NULL, so a bad column costs one field and not the
  // whole row.
  auto value = rt::parseJson(*text);
  if (!value) return std::nullopt;
  return *value;
}

rt::Json intColumn(const SQLiteResultSet& row, const char* column) { return rt::Json(row.intForColumn(column)); }

std::string textOf(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

}  // namespace relations
