/*
 * Moves a discussion member between the server's JSON, the store's dictionaries and a result row,
 * and spells its name for sorted lists. Ids are normalised on the way in from JSON, while a row's
 * texts are taken as stored. The sort methods spell the name anew at each call through pinyinOf
 * and keep nothing.
 */
#include "relations/model/SVDiscussionMember.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationPinyin.h"
#include "relations/model/RelationValues.h"

void SVDiscussionMember::initWithDictionary(const rt::Json& dict) {
  init();
  userId = relations::decimalTextOf(dict, "userId");
  groupId = relations::decimalTextOf(dict, "groupId");
  userName = relations::valueOf(dict, "userName");
  role = relations::valueOf(dict, "role");
  avatar = relations::valueOf(dict, "avatar");
  updateType = rt::intValue(rt::valueForKey(dict, "updateType"));
}

rt::Json SVDiscussionMember::toDictionary() const {
  rt::Json dict = rt::Json::object();
  writeField(dict, "userName", userName);
  writeField(dict, "userId", userId);
  writeField(dict, "role", role);
  writeField(dict, "avatar", avatar);
  writeField(dict, "groupId", groupId);
  return dict;
}

rt::Json SVDiscussionMember::keyDictionary() const {
  // An unset id goes in as JSON null, so both keys are present whatever the model holds.
  return {{"userId", userId.value_or(nullptr)}, {"groupId", groupId.value_or(nullptr)}};
}

std::optional<std::string> SVDiscussionMember::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0: return std::string(kCreateTableSql);
    case 1: return std::string("INSERT OR REPLACE INTO t_discuss_member");
    case 2: return std::string("SELECT * FROM t_discuss_member");
    // Only the head of the statement: run without an added WHERE clause it deletes all rows of the
    // table.
    case 3: return std::string("DELETE FROM t_discuss_member");
    default: return std::nullopt;
  }
}

std::shared_ptr<SVTableModel> SVDiscussionMember::getModelFromFMResultSet(const SQLiteResultSet* row) {
  // Without a row the model stays unchanged; with one, this same object is filled and returned, so
  // each row needs its own model.
  if (!row) return nullptr;
  userId = relations::textColumn(*row, "userId");
  userName = relations::textColumn(*row, "userName");
  role = relations::textColumn(*row, "role");
  avatar = relations::textColumn(*row, "avatar");
  groupId = relations::textColumn(*row, "groupId");
  return self();
}

std::optional<std::string> SVDiscussionMember::sortStringOfKey(const std::string& /*key*/) const {
  return relations::indexLetterOf(relations::pinyinOf(relations::textOf(userName)));
}

std::optional<SVURKeyModelDelegate::SortTexts> SVDiscussionMember::sortTextsOfKey(const std::string& /*key*/) const {
  std::string spelling = relations::pinyinOf(relations::textOf(userName));
  // The letter must be taken before the spelling is moved into the result.
  std::string section = relations::indexLetterOf(spelling);
  return SortTexts{std::move(section), std::move(spelling)};
}

std::weak_ordering SVDiscussionMember::compare(const SVURKeyModelDelegate& other, const std::string& /*key*/) const {
  const auto* peer = dynamic_cast<const SVDiscussionMember*>(&other);
  const std::string mine = relations::pinyinOf(relations::textOf(userName));
  // A peer of another type counts as an empty name and so comes before a named member.
  const std::string theirs = peer ? relations::pinyinOf(relations::textOf(peer->userName)) : std::string();
  // Byte order, in which a blank sorts below the letters: "LI MING" comes before "LIN".
  const int order = mine.compare(theirs);
  return order < 0 ? std::weak_ordering::less : order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}
