/*
 * Moves one notice between a server dictionary, a row of the notification store and typed models.
 * Dictionary and row both fill the same fields, which keep the description and the people arrays
 * as raw JSON. The typed getters build new models from those fields on each call, so one of the
 * two fillings has to come first. The people depend on msgType and on the description together.
 */
#include "relations/notice/SVNotificationModel.h"

#include "foundation/model/SVFieldTable.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/notice/SVMsgDescModel.h"

namespace {

// initWithDictionary clears and reads these six through the table, while toDictionary writes them
// by hand, so a new key has to go in both places.
const SVFieldTable<SVNotificationModel, 6> kJsonKeys{{
    {"reoptUsers", &SVNotificationModel::reoptUsers},
    {"optUsers", &SVNotificationModel::optUsers},
    {"msgDesc", &SVNotificationModel::msgDesc},
    {"msgTitle", &SVNotificationModel::msgTitle},
    {"msgType", &SVNotificationModel::msgType},
    {"msgId", &SVNotificationModel::msgId},
}};

// A JSON column back into its value; a text that is no JSON stays the text.
SVField parsedColumn(const SQLiteResultSet& row, const char* column) {
  // A column with no text leaves the field unset, which differs from a field holding a JSON null.
  auto text = row.stringForColumn(column);
  if (!text) return std::nullopt;
  if (auto value = rt::parseJson(*text)) return *value;
  return rt::Json(*text);
}

SVField textColumn(const SQLiteResultSet& row, const char* column) {
  auto text = row.stringForColumn(column);
  return text ? SVField(rt::Json(*text)) : SVField();
}

}  // namespace

void SVNotificationModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Clearing has to come before reading: an object filled a second time drops its old values, and
  // the reverse order would wipe the new ones.
  svSetFields(*this, kJsonKeys, std::nullopt);
  svReadFields(dict, *this, kJsonKeys);
  auto has = [&](const char* key) { return ModelObject::hasValue(dict, key); };
  // A flag the dictionary lacks stays unset instead of becoming false, so toDictionary can leave
  // it out again.
  isRead = has("isRead") ? std::optional<bool>(rt::boolValue(dict["isRead"])) : std::nullopt;
  isHandle = has("isHandle") ? std::optional<bool>(rt::boolValue(dict["isHandle"])) : std::nullopt;
  handleResult =
      has("handleResult") ? std::optional<int>(rt::intValue(dict["handleResult"])) : std::nullopt;
  resultDescripe.reset();
  readField(dict, "resultDescripe", resultDescripe);
  msgTime = has("msgTime") ? std::optional<double>(rt::doubleValue(dict["msgTime"])) : std::nullopt;
}

rt::Json SVNotificationModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "reoptUsers", reoptUsers);
  writeField(dict, "optUsers", optUsers);
  writeField(dict, "msgDesc", msgDesc);
  writeField(dict, "msgTitle", msgTitle);
  writeField(dict, "msgType", msgType);
  writeField(dict, "msgId", msgId);
  // The test is for presence, not for truth: an isRead of false is still written, as false.
  if (isRead) dict["isRead"] = *isRead;
  if (isHandle) dict["isHandle"] = *isHandle;
  if (handleResult) dict["handleResult"] = *handleResult;
  writeField(dict, "resultDescripe", resultDescripe);
  if (msgTime) dict["msgTime"] = *msgTime;
  return dict;
}

std::optional<std::string> SVNotificationModel::getSqlWithQueryType(int queryType) const {
  // Types 1 to 3 give only the start of a statement, which the caller completes. Type 3 run as it
  // stands would delete every row.
  switch (queryType) {
    case 0:
      return kCreateTableSql;
    case 1:
      return "INSERT OR REPLACE INTO t_notification_info";
    case 2:
      return "SELECT * FROM t_notification_info";
    case 3:
      return "DELETE FROM t_notification_info";
    default:
      return std::nullopt;
  }
}

std::shared_ptr<SVTableModel> SVNotificationModel::getModelFromFMResultSet(
    const SQLiteResultSet* row) {
  // Returns before any field is touched, so a null row leaves the notice as it was.
  if (!row) return nullptr;
  msgId = textColumn(*row, "msgId");
  msgTitle = textColumn(*row, "msgTitle");
  msgType = textColumn(*row, "msgType");
  resultDescripe = textColumn(*row, "resultDescripe");
  msgDesc = parsedColumn(*row, "msgDesc");
  reoptUsers = parsedColumn(*row, "reoptUsers");
  optUsers = parsedColumn(*row, "optUsers");
  isRead = row->boolForColumn("isRead");
  isHandle = row->boolForColumn("isHandle");
  handleResult = row->intForColumn("handleResult");
  msgTime = row->doubleForColumn("msgTime");
  return self();
}

std::shared_ptr<SVMsgDescModel> SVNotificationModel::msgDescModelOfDictionary(const rt::Json& dict, int /*type*/) {
  // A description column that did not parse is held as a text, so it ends here as null and callers
  // must check for that.
  if (!dict.is_object()) return nullptr;
  return SVMsgDescModel::createWithDictionary(dict);
}

std::shared_ptr<SVModels> SVNotificationModel::reoptModelsOfArray(const rt::Json& array, int type) const {
  if (!array.is_array()) return nullptr;
  // An unset msgDesc becomes a JSON null, which gives no description; the list id and the role
  // then stay unset.
  const auto desc = msgDescModelOfDictionary(msgDesc.value_or(nullptr), type);
  const SVField listId = desc && desc->qunId ? SVField(rt::Json(rt::stringValue(*desc->qunId))) : SVField();
  const SVField role = desc ? desc->role : SVField();
  // With type 105, a qunType of 1 passes on to the friend models below; another qunType, or no
  // description, gives discussion members.
  if (type >= 102 && type <= 108 && !(desc && desc->qunType == 1)) {
    auto members = make<SVDiscussionMembers>();
    for (const auto& entry : array) {
      if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(members->addValueWithDictionary(entry))) {
        member->groupId = listId;
      }
    }
    return members;
  }
  auto people = make<SVFriendModels>();
  const bool known = (type >= 102 && type <= 108) || (type >= 401 && type <= 406) || (type >= 501 && type <= 503) ||
                     (type >= 901 && type <= 903);
  // The chain below tests upper bounds only and relies on this check: without it 101 would be
  // handled as a group and 600 as family. An unknown type gives null, a known type with an empty
  // array an empty list.
  if (!known) return nullptr;
  for (const auto& entry : array) {
    auto person = std::dynamic_pointer_cast<SVFriendModel>(people->addValueWithDictionary(entry));
    if (!person) continue;
    if (type <= 108) {
      person->groupId = listId;
      // List type 1 marks a group. A 403 fails the first test, passes the second and gets list
      // type 4 with the class id.
      person->groupOrClassType = 1;
    } else if (type <= 406) {
      person->userRole = role;
      person->groupId = listId;
      person->groupOrClassType = 4;
    } else if (type <= 503) {
      person->groupId = rt::Json(SVFriendModel::kFriendsList);
      person->groupOrClassType = 0;
    } else {
      // The role comes from the notice's description, so all people in the array get the same one.
      person->relationRole = role;
      person->groupId = rt::Json(SVFriendModel::kFamilyList);
      person->groupOrClassType = 0;
    }
  }
  return people;
}

std::shared_ptr<SVModels> SVNotificationModel::optModelsOfArray(const rt::Json& array, int type) const {
  return reoptModelsOfArray(array, type);
}

std::shared_ptr<SVMsgDescModel> SVNotificationModel::msgDescModel() const {
  return msgDescModelOfDictionary(msgDesc.value_or(nullptr), rt::intValue(msgType.value_or(nullptr)));
}

std::shared_ptr<SVModels> SVNotificationModel::reoptModels() const {
  // msgType is text after a row read, so it is turned into a number before the ranges are
  // compared.
  return reoptModelsOfArray(reoptUsers.value_or(nullptr), rt::intValue(msgType.value_or(nullptr)));
}

std::shared_ptr<SVModels> SVNotificationModel::optModels() const {
  return optModelsOfArray(optUsers.value_or(nullptr), rt::intValue(msgType.value_or(nullptr)));
}
