#include "chat/store/MessageData.h"

#include "chat/store/SVChatDB.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

rt::Json optionalText(const std::optional<std::string>& text) {
  return text ? rt::Json(*text) : rt::Json(nullptr);
}

std::optional<std::string> optionalColumn(const SQLiteResultSet& row, const char* column) {
  if (row.columnIsNull(column)) return std::nullopt;
  return row.stringForColumn(column);
}

constexpr const char* kModelNames[] = {"chatMsgTextInfo", "chatMsgMediaInfo", "chatArticles",
                                       "chatLocation",    "chatMusicInfo",    "chatLinkInfo",
                                       "chatEven",        "chatCard",         "chatWork"};

}  // namespace

std::string MessageData::createTableSqlForSession(int32_t sessionId) {
  return "CREATE TABLE if not exists t_message_data_" + std::to_string(sessionId) +
         "(autoID integer primary key autoincrement,msgID varchar(100),sessionID integer,userID integer,userName "
         "varchar(100),avatar varchar(500),msgType integer,contentType integer,msgContent varchar(500),mediaUrl "
         "varchar(500),mediaPath varchar(500),creatTime long,mediaDuration integer,msgSendStatus integer,reserve "
         "varchar(500),isRead integer  default 0,msgRect varchar(500),msgViewRect varchar(500), receiveName "
         "varchar, machineRoom varchar,fromappid integer,toappid integer,msgContentData binary(5120))";
}

std::vector<std::string> MessageData::accessorySql() const {
  return {"alter table t_message_data add receiveName varchar", "alter table t_message_data add machineRoom varchar"};
}

const char* MessageData::contentModelName(int32_t contentType) {
  switch (contentType) {
    case 0:
      return "chatMsgTextInfo";
    case 1:
    case 2:
    case 3:
      return "chatMsgMediaInfo";
    case 5:
    case 13:
      return "chatArticles";
    case 6:
      return "chatLocation";
    case 7:
      return "chatMusicInfo";
    case 8:
      return "chatLinkInfo";
    case 9:
      return "chatEven";
    case 10:
      return "chatCard";
    case 14:
      return "chatWork";
    default:
      return nullptr;
  }
}

rt::Json* MessageData::contentModel() {
  const char* name = contentModelName(contentType);
  if (!name) return nullptr;
  rt::Json* models[] = {&chatMsgTextInfo, &chatMsgMediaInfo, &chatArticles, &chatLocation, &chatMusicInfo,
                        &chatLinkInfo,    &chatEven,         &chatCard,     &chatWork};
  for (std::size_t i = 0; i < std::size(kModelNames); ++i) {
    if (std::string_view(kModelNames[i]) == name) return models[i];
  }
  return nullptr;
}

std::optional<std::string> MessageData::objectToData() const {
  auto* model = const_cast<MessageData*>(this)->contentModel();
  if (!model) return std::nullopt;
  return rt::toJsonText(*model);
}

void MessageData::dataToObject() {
  auto* model = contentModel();
  if (!model || !dMsgContentData) return;
  if (auto parsed = rt::parseJson(*dMsgContentData); parsed && parsed->is_object()) *model = std::move(*parsed);
}

std::vector<rt::Json> MessageData::insertValues() const {
  return {msgID,       sessionID,   userId,
          userName,    avatar,      msgType,
          contentType, msgContent,  mediaUrl,
          mediaPath,   creatTime,   mediaDuration,
          msgSendStatus, reserve,   optionalText(msgRect),
          optionalText(msgViewRect), optionalText(receiveName), optionalText(machineRoom),
          iFromAppId,  iToAppid,    optionalText(dMsgContentData)};
}

int32_t MessageData::addMessageData() {
  dMsgContentData = objectToData();
  autoID = SVChatDB::shareChatDB()->insertIntoDatabaseOfMediaTypeWithMessageData(*this);
  return autoID;
}

std::optional<std::string> MessageData::toInsertSql() {
  (void)addMessageData();
  return std::nullopt;
}

std::optional<std::string> MessageData::toUpdateSql() {
  (void)updateRow();
  return "update t_message_data_" + std::to_string(sessionID) +
         " set msgID=?,sessionID=?,userId=?,userName=?,avatar=? ,msgType=?,contentType=?,msgContent=?,mediaUrl=?,"
         "mediaPath=?,creatTime=?,mediaDuration=? ,msgSendStatus=?,reserve=?,isRead=?,msgRect=?,msgViewRect=?,"
         "receiveName=?,machineRoom=?,fromappid=?,toappid=?,msgContentData=?  where autoID=?";
}

bool MessageData::updateRow() {
  dMsgContentData = objectToData();
  const std::string sql =
      "update t_message_data_" + std::to_string(sessionID) +
      " set msgID=?,sessionID=?,userId=?,userName=?,avatar=? ,msgType=?,contentType=?,msgContent=?,mediaUrl=?,"
      "mediaPath=?,creatTime=?,mediaDuration=? ,msgSendStatus=?,reserve=?,isRead=?,msgRect=?,msgViewRect=?,"
      "receiveName=?,machineRoom=?,fromappid=?,toappid=?,msgContentData=?  where autoID=?";
  std::vector<rt::Json> args = insertValues();
  args.insert(args.begin() + 14, isRead);
  args.push_back(autoID);
  return SVChatDB::shareChatDB()->executeChange(sql, args);
}

void MessageData::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  msgID = row.stringForColumn("msgID").value_or("");
  sessionID = row.intForColumn("sessionID");
  userId = row.intForColumn("userID");
  userName = row.stringForColumn("userName").value_or("");
  avatar = row.stringForColumn("avatar").value_or("");
  msgType = row.intForColumn("msgType");
  contentType = row.intForColumn("contentType");
  msgContent = row.stringForColumn("msgContent").value_or("");
  mediaUrl = row.stringForColumn("mediaUrl").value_or("");
  mediaPath = row.stringForColumn("mediaPath").value_or("");
  creatTime = row.longLongIntForColumn("creatTime");
  mediaDuration = row.intForColumn("mediaDuration");
  msgSendStatus = row.intForColumn("msgSendStatus");
  reserve = row.stringForColumn("reserve").value_or("");
  isRead = row.intForColumn("isRead");
  msgRect = optionalColumn(row, "msgRect");
  msgViewRect = optionalColumn(row, "msgViewRect");
  receiveName = optionalColumn(row, "receiveName");
  machineRoom = optionalColumn(row, "machineRoom");
  iFromAppId = row.intForColumn("fromappid");
  iToAppid = row.intForColumn("toappid");
  dMsgContentData = row.columnIsNull("msgContentData") ? std::nullopt : row.dataForColumn("msgContentData");
}

rt::Json MessageData::toFields() const {
  rt::Json fields = {{"autoID", autoID},
                     {"msgID", msgID},
                     {"sessionID", sessionID},
                     {"userId", userId},
                     {"userName", userName},
                     {"msgType", msgType},
                     {"contentType", contentType},
                     {"msgContent", msgContent},
                     {"mediaUrl", mediaUrl},
                     {"creatTime", creatTime},
                     {"msgSendStatus", msgSendStatus},
                     {"isRead", isRead}};
  const rt::Json* models[] = {&chatMsgTextInfo, &chatMsgMediaInfo, &chatArticles, &chatLocation, &chatMusicInfo,
                              &chatLinkInfo,    &chatEven,         &chatCard,     &chatWork};
  for (std::size_t i = 0; i < std::size(kModelNames); ++i) fields[kModelNames[i]] = *models[i];
  return fields;
}

void MessageData::applyFields(const rt::Json& fields) {
  if (!fields.is_object()) return;
  auto has = [&](const char* key) { return fields.contains(key); };
  if (has("msgID")) msgID = rt::stringValue(fields["msgID"]);
  if (has("userName")) userName = rt::stringValue(fields["userName"]);
  if (has("msgContent")) msgContent = rt::stringValue(fields["msgContent"]);
  if (has("mediaUrl")) mediaUrl = rt::stringValue(fields["mediaUrl"]);
  if (has("creatTime")) creatTime = rt::longLongValue(fields["creatTime"]);
  if (has("msgSendStatus")) msgSendStatus = rt::intValue(fields["msgSendStatus"]);
  if (has("isRead")) isRead = rt::intValue(fields["isRead"]);
  rt::Json* models[] = {&chatMsgTextInfo, &chatMsgMediaInfo, &chatArticles, &chatLocation, &chatMusicInfo,
                        &chatLinkInfo,    &chatEven,         &chatCard,     &chatWork};
  for (std::size_t i = 0; i < std::size(kModelNames); ++i) {
    const rt::Json& model = rt::valueForKey(fields, kModelNames[i]);
    if (!model.is_object()) continue;
    for (const auto& [key, value] : model.items()) (*models[i])[key] = value;
  }
}
