/*
 * Converts a person between the server's JSON, the store's dictionary and a row by walking one
 * table of plain text fields and handling ids, codes and duties apart. Sorting works from the
 * display name: the three sort methods go through sortTexts, which keeps the spelling with the
 * name it was made from. Names of roles come from fixed tables behind range checks.
 */
#include "relations/model/SVFriendModel.h"

#include <array>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationPinyin.h"
#include "relations/model/RelationValues.h"

namespace {

using relations::valueOf;

// Pairs a key with the member that holds it. The one string serves as JSON key and as column name,
// so a new entry also needs a column in kCreateTableSql.
struct FriendTextKey {
  const char* key;
  SVField SVFriendModel::*field;
};

// The text fields read unchanged and stored as text, in writing order after userId.
const std::array<FriendTextKey, 10> kFriendTextKeys{{
    {"realName", &SVFriendModel::realName},
    {"avatar", &SVFriendModel::avatar},
    {"nickName", &SVFriendModel::nickName},
    {"userName", &SVFriendModel::userName_},
    {"nameCard", &SVFriendModel::nameCard},
    {"sex", &SVFriendModel::sex},
    {"birthdayType", &SVFriendModel::birthdayType},
    {"birthday", &SVFriendModel::birthday},
    {"nowAddress", &SVFriendModel::nowAddress},
    {"myselfIntroduce", &SVFriendModel::myselfIntroduce},
}};

// The index is a sum of 1 for student, 2 for teacher and 4 for parent: 5 gives 学生和家长.
const std::array<const char*, 8> kUserRoleNames{"", "学生", "老师", "学生和老师", "家长", "学生和家长", "老师和家长",
                                                "学生和家长和老师"};
// Held one place below the code: code 1 is entry 0, code 3 is entry 2, 群主.
const std::array<const char*, 3> kGroupRoleNames{"管理员", "成员", "群主"};
// The position is the code less 100, from 100 for 妻子 to 146 for 孩子, so an entry put in the middle
// would rename the codes after it.
const std::array<const char*, 47> kRelationRoleNames{
    "妻子", "丈夫", "母亲", "父亲", "女儿", "儿子", "祖母", "祖父", "孙女", "孙子", "哥哥", "弟弟",
    "姐姐", "妹妹", "公公", "婆婆", "儿媳", "外祖父", "外祖母", "外孙", "外孙女", "舅舅", "舅母", "姨父",
    "姨母", "外甥", "外甥女", "表哥", "表弟", "表姐", "表妹", "伯父", "叔父", "伯母", "叔母", "姑母",
    "姑父", "堂哥", "堂弟", "堂姐", "堂妹", "侄子", "侄女", "岳父", "岳母", "女婿", "孩子"};

}  // namespace

void SVFriendModel::init() {
  SVModel::init();
  // toDictionary writes this value unconditionally and its column is NOT NULL, so it starts from a
  // definite number.
  groupOrClassType = 0;
}

void SVFriendModel::initWithDictionary(const rt::Json& dict) {
  init();
  userId = relations::decimalTextOf(dict, "userId");
  for (const auto& entry : kFriendTextKeys) this->*entry.field = valueOf(dict, entry.key);
  groupId = relations::decimalTextOf(dict, "groupId");
  groupOrClassType = rt::intValue(rt::valueForKey(dict, "groupOrClassType"));
  updateType = rt::intValue(rt::valueForKey(dict, "updateType"));
  relationRole = valueOf(dict, "relationRole");
  userRole = valueOf(dict, "userRole");
  duties = valueOf(dict, "duties");
  groupRole = valueOf(dict, "role");
  mobile = valueOf(dict, "mobile");
}

rt::Json SVFriendModel::toDictionary() const {
  rt::Json dict = rt::Json::object();
  writeField(dict, "userId", userId);
  for (const auto& entry : kFriendTextKeys) {
    if (std::string_view(entry.key) == "userName") {
      // A person with only a realName is written with that name as userName too, and one with
      // neither gets "". A row stored this way comes back with userName set, so the fallback no
      // longer applies to it.
      dict["userName"] = displayName();
    } else {
      writeField(dict, entry.key, this->*entry.field);
    }
  }
  writeField(dict, "groupId", groupId);
  dict["groupOrClassType"] = groupOrClassType;
  writeField(dict, "relationRole", relationRole);
  writeField(dict, "userRole", userRole);
  writeField(dict, "duties", duties);
  writeField(dict, "role", groupRole);
  return dict;
}

rt::Json SVFriendModel::keyDictionary() const {
  rt::Json keys = rt::Json::object();
  keys["userId"] = userId.value_or(nullptr);
  keys["groupId"] = groupId.value_or(nullptr);
  // Narrows the match beyond the table's primary key: a row with the same ids but another kind of
  // list is not matched.
  keys["groupOrClassType"] = groupOrClassType;
  return keys;
}

std::optional<std::string> SVFriendModel::getSqlWithQueryType(int queryType) const {
  switch (queryType) {
    case 0: return std::string(kCreateTableSql);
    case 1: return std::string("INSERT OR REPLACE INTO t_user_info");
    case 2: return std::string("SELECT * FROM t_user_info");
    case 3: return std::string("DELETE FROM t_user_info");
    default: return std::nullopt;
  }
}

std::shared_ptr<SVTableModel> SVFriendModel::getModelFromFMResultSet(const SQLiteResultSet* row) {
  if (!row) return nullptr;
  userId = relations::textColumn(*row, "userId");
  for (const auto& entry : kFriendTextKeys) this->*entry.field = relations::textColumn(*row, entry.key);
  groupId = relations::textColumn(*row, "groupId");
  groupOrClassType = row->intForColumn("groupOrClassType");
  // A NULL code becomes 0 here, so after reading a row the three codes are set, while from JSON
  // they may be unset.
  relationRole = relations::intColumn(*row, "relationRole");
  userRole = relations::intColumn(*row, "userRole");
  groupRole = relations::intColumn(*row, "role");
  duties = relations::jsonColumn(*row, "duties");
  return self();
}

std::string SVFriendModel::userName() {
  if (userName_) return rt::stringValue(*userName_);
  if (realName) {
    // This getter changes the model, so it must not run while another thread reads it. Once kept,
    // the name no longer follows a later change of realName.
    userName_ = realName;
    return rt::stringValue(*realName);
  }
  return "";
}

std::string SVFriendModel::displayName() const {
  if (userName_) return rt::stringValue(*userName_);
  if (realName) return rt::stringValue(*realName);
  return "";
}

SVURKeyModelDelegate::SortTexts SVFriendModel::sortTexts() const {
  // The name as displayName() gives it, read in place when it is text.
  const SVField& field = userName_ ? userName_ : realName;
  std::string converted;
  // Points either at the field's own string or at converted, so a repeated sort compares an
  // unchanged text name without copying it.
  const std::string* name = &converted;
  if (field && field->is_string()) {
    name = &field->get_ref<const std::string&>();
  } else {
    converted = displayName();
  }
  // Guards the memo only. The name fields are read outside the lock, so they must not change while
  // another thread sorts.
  std::lock_guard lock(sortKey_.mutex);
  // A fresh memo has an empty name, so an unnamed person would match it; testing texts first makes
  // sure they are filled before they are read below. Comparing names also means that code which
  // renames a person need not clear the memo.
  if (!sortKey_.texts || sortKey_.name != *name) {
    std::string spelling = relations::cachedPinyin(*name);
    std::string section = relations::indexLetterOf(spelling);
    sortKey_.texts = SortTexts{std::move(section), std::move(spelling)};
    sortKey_.name = *name;
  }
  // The copy is made while the lock is still held.
  return *sortKey_.texts;
}

std::optional<std::string> SVFriendModel::sortStringOfKey(const std::string& /*key*/) const {
  return sortTexts().section;
}

std::optional<SVURKeyModelDelegate::SortTexts> SVFriendModel::sortTextsOfKey(const std::string& /*key*/) const {
  return sortTexts();
}

std::weak_ordering SVFriendModel::compare(const SVURKeyModelDelegate& other, const std::string& /*key*/) const {
  const auto* peer = dynamic_cast<const SVFriendModel*>(&other);
  // Each call releases its lock before the next one starts, so two threads comparing the same pair
  // in opposite order cannot block each other.
  const std::string mine = sortTexts().ordering;
  const std::string theirs = peer ? peer->sortTexts().ordering : std::string();
  const int order = mine.compare(theirs);
  return order < 0 ? std::weak_ordering::less : order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::string SVFriendModel::stringForRole(int role) {
  return role >= 0 && role < static_cast<int>(kUserRoleNames.size()) ? kUserRoleNames[role] : "";
}

std::string SVFriendModel::stringForRelationRole(int relationRole) {
  // Compared before subtracting: a role from a reply may be any int.
  if (relationRole < 100 || relationRole - 100 >= static_cast<int>(kRelationRoleNames.size())) return "";
  return kRelationRoleNames[relationRole - 100];
}

std::string SVFriendModel::stringForGroupRole(int groupRole) {
  return groupRole >= 1 && groupRole <= 3 ? kGroupRoleNames[groupRole - 1] : "";
}
