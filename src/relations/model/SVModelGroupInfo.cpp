/*
 * One table of keys drives reading a group from a reply, writing it as a dictionary and filling it
 * from a store row, so the names agree in all three directions. The 16 keys are also the 16
 * columns of t_group_info, so a key added here needs a column there.
 */
#include "relations/model/SVModelGroupInfo.h"

#include <array>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationValues.h"

namespace {

// A null field stands for groupId, which SVModelGroupInfo inherits rather than declares. The
// decimal flag matters only when a reply is read; a store row is read as text whatever it says.
struct GroupInfoKey {
  const char* key;
  SVField SVModelGroupInfo::*field;
  bool decimal;
};

// In the order the dictionary is written.
const std::array<GroupInfoKey, 16> kGroupInfoKeys{{
    {"maxMem", &SVModelGroupInfo::maxMem, false},
    {"count", &SVModelGroupInfo::memberCount, false},
    {"money", &SVModelGroupInfo::money, false},
    {"groupDesc", &SVModelGroupInfo::groupDesc, false},
    {"groupType", &SVModelGroupInfo::groupType, false},
    {"period", &SVModelGroupInfo::period, false},
    {"schoolId", &SVModelGroupInfo::schoolId, true},
    {"hot", &SVModelGroupInfo::hot, false},
    {"groupNote", &SVModelGroupInfo::groupNote, false},
    {"groupAvatar", &SVModelGroupInfo::groupAvatar, false},
    {"creatorName", &SVModelGroupInfo::creatorName, false},
    {"groupVerify", &SVModelGroupInfo::groupVerify, false},
    {"groupName", &SVModelGroupInfo::groupName, false},
    {"creatorId", &SVModelGroupInfo::creatorId, true},
    {"groupId", nullptr, true},
    {"createDate", &SVModelGroupInfo::createDate, true},
}};

}  // namespace

void SVModelGroupInfo::initWithDictionary(const rt::Json& dict) {
  init();
  for (const auto& entry : kGroupInfoKeys) {
    SVField value = entry.decimal ? relations::decimalTextOf(dict, entry.key) : relations::valueOf(dict, entry.key);
    if (entry.field) {
      this->*entry.field = std::move(value);
    } else {
      groupId = std::move(value);
    }
  }
  // Read from the reply but not written by toDictionary and not a column, so it is lost once the
  // group goes through the store.
  updateType = rt::intValue(rt::valueForKey(dict, "updateType"));
}

rt::Json SVModelGroupInfo::toDictionary() const {
  rt::Json dict = rt::Json::object();
  for (const auto& entry : kGroupInfoKeys) writeField(dict, entry.key, entry.field ? this->*entry.field : groupId);
  return dict;
}

rt::Json SVModelGroupInfo::keyDictionary() const { return {{"groupId", groupId.value_or(nullptr)}}; }

// Types 1 to 3 are statement heads: 1 lacks its columns and values, 2 and 3 have no condition.
// Type 3 run as it stands would empty the table.
std::optional<std::string> SVModelGroupInfo::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0: return std::string(kCreateTableSql);
    case 1: return std::string("INSERT OR REPLACE INTO t_group_info");
    case 2: return std::string("SELECT * FROM t_group_info");
    case 3: return std::string("DELETE FROM t_group_info");
    default: return std::nullopt;
  }
}

// Fills this same object and returns it, so reading a second row into it overwrites the first.
std::shared_ptr<SVTableModel> SVModelGroupInfo::getModelFromFMResultSet(const SQLiteResultSet* row) {
  if (!row) return nullptr;
  for (const auto& entry : kGroupInfoKeys) {
    SVField value = relations::textColumn(*row, entry.key);
    if (entry.field) {
      this->*entry.field = std::move(value);
    } else {
      groupId = std::move(value);
    }
  }
  return self();
}
