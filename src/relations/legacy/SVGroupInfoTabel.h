#pragma once

// SVGroupInfoTabel: the group-info table KPGroup_Info of the schema
// database (classes and groups as list sections), rows as {column: value}
// dictionaries. Every value is bound, never written into the statement.
// Made by the group-info controller; one thread; failures are NO or nil.

#include "foundation/schema/SVDatabaseModels.h"

class SVGroupInfoTabel : public SVDatabaseModels {
 public:
  static constexpr const char* kTableName = "KPGroup_Info";

  // Writes (or replaces) the row; NO for an empty dictionary or a file that does not open.
  bool insertGroupInfoTable(const rt::Json& params);
  // Every row; nil when the file does not open.
  std::optional<rt::Json> selectGroupInfoTable();
  bool deleteGroupInfoTable();
  // The first row matching every key; nil when none.
  std::optional<rt::Json> doSelectIDGroupInfo(const rt::Json& conditions);
};
