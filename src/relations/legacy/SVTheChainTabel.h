#pragma once

// SVTheChainTabel: the group-detail table KPGroup_Detail of the schema
// database: links of members ("userID") to classes ("classId"), rows as
// {column: value} dictionaries. Every value is bound, never written into the
// statement. Made by the member and group-info controllers; one thread;
// failures are NO or nil.

#include "foundation/schema/SVDatabaseModels.h"

class SVTheChainTabel : public SVDatabaseModels {
 public:
  static constexpr const char* kTableName = "KPGroup_Detail";

  // Writes (or replaces) the link; NO for an empty dictionary or a file that
  // does not open. The file stays open.
  bool insertTheChainTable(const rt::Json& params);
  // The first row, or nil (no row, or the file does not open).
  std::optional<rt::Json> selectTheChainTable();
  // Empties the table in one transaction.
  bool deleteTheChainTable();
};
