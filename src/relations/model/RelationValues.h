#pragma once

// Value conversions shared by the relation row models: ids normalised to the
// decimal text of their 32-bit integer value, text and JSON columns read
// from a result row. Free functions; thread-safe.

#include <optional>
#include <string>

#include "foundation/model/ModelObject.h"

class SQLiteResultSet;

namespace relations {

// The decimal text of the value's integer value ("0123" and 123 give "123",
// "x" gives "0"); unset when the key is absent or null.
SVField decimalTextOf(const rt::Json& dict, const char* key);
// The value as it stands; unset when absent or null.
SVField valueOf(const rt::Json& dict, const char* key);
// A text column; unset for NULL.
SVField textColumn(const SQLiteResultSet& row, const char* column);
// A JSON column parsed (a bare value allowed); unset for NULL or no JSON.
SVField jsonColumn(const SQLiteResultSet& row, const char* column);
// An integer column wrapped as a number (NULL reads 0).
rt::Json intColumn(const SQLiteResultSet& row, const char* column);
// The field's text (unset reads "").
std::string textOf(const SVField& field);

}  // namespace relations
