/*
 * Moves a public account between a reply, a store row and the parameters of an update statement.
 * The menu is held parsed in memory and as JSON text outside it, with publicMenusOf reading both
 * sources. sqlForUpdates builds its assignments from toDictionary, so whatever that method writes
 * decides which columns an update touches.
 */
#include "relations/model/SVModelPublic.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationValues.h"

namespace {

// The menu value: JSON text (or an object as it came) parsed into its dictionary.
SVField publicMenusOf(const rt::Json& value) {
  // Text that does not parse, or that parses to null, counts as no menu, the same as a missing
  // value.
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) {
    auto parsed = rt::parseJson(value.get<std::string>());
    if (!parsed || parsed->is_null()) return std::nullopt;
    return *parsed;
  }
  return value;
}

}  // namespace

void SVModelPublic::initWithDictionary(const rt::Json& dict) {
  init();
  // The id is kept as text even when the reply sends a number; a null id leaves the field empty
  // instead of becoming text.
  const rt::Json& id = rt::valueForKey(dict, "publicId");
  publicId = id.is_null() ? SVField() : SVField(rt::Json(rt::stringValue(id)));
  publicName = relations::valueOf(dict, "publicName");
  avatar = relations::valueOf(dict, "avatar");
  type = relations::valueOf(dict, "type");
  msgStus = relations::valueOf(dict, "msgStus");
  scope = relations::valueOf(dict, "scopes");
  introduce = relations::valueOf(dict, "introduce");
  lastTime = rt::doubleValue(rt::valueForKey(dict, "lastTime"));
  menus = publicMenusOf(rt::valueForKey(dict, "menus"));
  isCancern = relations::valueOf(dict, "isCancern");
  updateType = rt::intValue(rt::valueForKey(dict, "updateType"));
}

rt::Json SVModelPublic::toDictionary() const {
  rt::Json dict = rt::Json::object();
  writeField(dict, "autoId", autoId);
  writeField(dict, "introduce", introduce);
  writeField(dict, "publicName", publicName);
  writeField(dict, "scopes", scope);
  writeField(dict, "msgStus", msgStus);
  writeField(dict, "type", type);
  writeField(dict, "publicId", publicId);
  writeField(dict, "avatar", avatar);
  writeField(dict, "isCancern", isCancern);
  // lastTime is written even when it is 0, so an update overwrites the stored time. The menu key
  // is left out when there is no menu, so the same update leaves the stored menu as it is.
  dict["lastTime"] = lastTime;
  if (menus) dict["menus"] = rt::toJsonText(*menus, true);
  return dict;
}

rt::Json SVModelPublic::keyDictionary() const { return {{"publicId", publicId.value_or(nullptr)}}; }

std::string SVModelPublic::sqlForUpdates() const {
  std::string assignments;
  // Held in a local because items() refers into the dictionary while the loop runs. Keys lastTime
  // and type, for example, give "lastTime = :lastTime,type = :type". The names publicId and type
  // appear again in the condition and share the same bound values.
  const rt::Json dict = toDictionary();
  for (const auto& [key, value] : dict.items()) {
    if (!assignments.empty()) assignments += ",";
    assignments += key + " = :" + key;
  }
  return "UPDATE t_public_info SET " + assignments + " where publicId = :publicId and type = :type";
}

// Types 1 to 3 are heads that still need their values or condition; type 4 is a complete statement
// with named parameters.
std::optional<std::string> SVModelPublic::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0: return std::string(kCreateTableSql);
    case 1: return std::string("INSERT OR REPLACE INTO t_public_info");
    case 2: return std::string("SELECT * FROM t_public_info");
    case 3: return std::string("DELETE FROM t_public_info");
    case 4: return sqlForUpdates();
    default: return std::nullopt;
  }
}

std::shared_ptr<SVTableModel> SVModelPublic::getModelFromFMResultSet(const SQLiteResultSet* row) {
  if (!row) return nullptr;
  introduce = relations::textColumn(*row, "introduce");
  publicName = relations::textColumn(*row, "publicName");
  scope = relations::textColumn(*row, "scopes");
  msgStus = relations::textColumn(*row, "msgStus");
  type = relations::textColumn(*row, "type");
  publicId = relations::textColumn(*row, "publicId");
  avatar = relations::textColumn(*row, "avatar");
  isCancern = relations::textColumn(*row, "isCancern");
  autoId = relations::textColumn(*row, "autoId");
  lastTime = rt::doubleValue(rt::Json(relations::textOf(relations::textColumn(*row, "lastTime"))));
  auto text = row->stringForColumn("menus");
  // The column goes through the same parser as a reply, so unreadable text in a row gives a model
  // without a menu.
  menus = text ? publicMenusOf(rt::Json(*text)) : std::nullopt;
  return self();
}
