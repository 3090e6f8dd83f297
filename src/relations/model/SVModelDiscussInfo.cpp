/*
 * Converts a discussion group between the server's JSON, the store's dictionary and a row of
 * t_discuss_info, with groupId as the key for deletes. Its ids are kept as the text of what
 * arrives and do not pass through an integer as in the other row models.
 */
#include "relations/model/SVModelDiscussInfo.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationValues.h"

namespace {

// The key's value written as text; unset when absent.
SVField discussTextOf(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  if (value.is_null()) return std::nullopt;
  // 123 becomes "123", while the text "0123" keeps its zero, which decimalTextOf would drop.
  return rt::Json(rt::stringValue(value));
}

}  // namespace

void SVModelDiscussInfo::initWithDictionary(const rt::Json& dict) {
  init();
  groupId = discussTextOf(dict, "groupId");
  creatorId = discussTextOf(dict, "creatorId");
  groupName = relations::valueOf(dict, "groupName");
  groupAvatar = relations::valueOf(dict, "groupAvatar");
  creatorName = relations::valueOf(dict, "creatorName");
  createDate = relations::valueOf(dict, "createDate");
  count = rt::intValue(rt::valueForKey(dict, "count"));
  updateType = rt::intValue(rt::valueForKey(dict, "updateType"));
}

rt::Json SVModelDiscussInfo::toDictionary() const {
  rt::Json dict = rt::Json::object();
  writeField(dict, "groupId", groupId);
  writeField(dict, "groupName", groupName);
  writeField(dict, "creatorId", creatorId);
  writeField(dict, "creatorName", creatorName);
  writeField(dict, "groupAvatar", groupAvatar);
  // Goes out as text, 12 as "12", and comes back from a row as a number through intForColumn.
  dict["count"] = std::to_string(count);
  writeField(dict, "createDate", createDate);
  // Has no place in a row, but the store drops this key on insert, so it may stay in the
  // dictionary.
  dict["updateType"] = updateType;
  return dict;
}

rt::Json SVModelDiscussInfo::keyDictionary() const { return {{"groupId", groupId.value_or(nullptr)}}; }

std::optional<std::string> SVModelDiscussInfo::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0: return std::string(kCreateTableSql);
    case 1: return std::string("INSERT OR REPLACE INTO t_discuss_info");
    case 2: return std::string("SELECT * FROM t_discuss_info");
    case 3: return std::string("DELETE FROM t_discuss_info");
    default: return std::nullopt;
  }
}

std::shared_ptr<SVTableModel> SVModelDiscussInfo::getModelFromFMResultSet(const SQLiteResultSet* row) {
  // A missing row leaves the model untouched. Otherwise this object itself is refilled, and
  // updateType keeps the value it had.
  if (!row) return nullptr;
  groupId = relations::textColumn(*row, "groupId");
  groupName = relations::textColumn(*row, "groupName");
  groupAvatar = relations::textColumn(*row, "groupAvatar");
  creatorId = relations::textColumn(*row, "creatorId");
  creatorName = relations::textColumn(*row, "creatorName");
  createDate = relations::textColumn(*row, "createDate");
  count = row->intForColumn("count");
  return self();
}
