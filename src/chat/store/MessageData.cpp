/*
 * Moves a message between its typed fields, a row of its conversation's table and an archived
 * content model stored as a blob. contentType selects the model in use: objectToData() archives it
 * before addMessageData() and updateRow() write, and dataToObject() restores it once
 * getDataFromFMResultSet() has read the row. The JSON values and the typed binding walk one shared
 * value list, whose order must match the insert's columns.
 */
#include "chat/store/MessageData.h"

#include "chat/store/SVChatDB.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"

namespace {

rt::Json optionalText(const std::optional<std::string>& text) {
  return text ? rt::Json(*text) : rt::Json(nullptr);
}

std::optional<std::string> optionalColumn(const SQLiteResultSet& row, const char* column) {
  if (row.columnIsNull(column)) return std::nullopt;
  return row.stringForColumn(column);
}

template <typename T>
std::string archiveModel(const T& model) {
  return rt::KeyedArchiver::archivedData(model);
}

template <typename T>
void unarchiveModel(const std::string& data, T& model) {
  // The cast gives null when the data does not decode or holds another class; the model then keeps
  // the values it had.
  if (auto decoded =
          std::dynamic_pointer_cast<T>(rt::KeyedUnarchiver::unarchiveObjectWithData(data)))
    model = *decoded;
}

template <typename T>
void copyModel(const T& from, T& to) {
  // A round trip through the archive gives the target freshly decoded objects. Only what the model
  // encodes gets across, and a failed decode leaves the target as it was.
  unarchiveModel(archiveModel(from), to);
}

// Calls `visit` with the content model of a content type; false when it has none.
template <typename Row, typename Visit>
bool withContentModel(Row& row, int32_t contentType, Visit&& visit) {
  // Encoding and decoding both choose the model here, so they cannot disagree on a type. 1, 2 and
  // 3 share the media model, 5 and 13 the articles; a type not listed, such as 4 or -1, has no
  // model and its blob is null.
  switch (contentType) {
    case 0:
      visit(row.chatMsgTextInfo);
      return true;
    case 1:
    case 2:
    case 3:
      visit(row.chatMsgMediaInfo);
      return true;
    case 5:
    case 13:
      visit(row.chatArticles);
      return true;
    case 6:
      visit(row.chatLocation);
      return true;
    case 7:
      visit(row.chatMusicInfo);
      return true;
    case 8:
      visit(row.chatLinkInfo);
      return true;
    case 9:
      visit(row.chatEven);
      return true;
    case 10:
      visit(row.chatCard);
      return true;
    case 14:
      visit(row.chatWork);
      return true;
    default:
      return false;
  }
}

}  // namespace

// An existing table is left as it is, so a column added to this text does not reach conversations
// already stored. SQLite ignores case in column names, which makes userID here the userId of the
// insert and update, and it does not enforce the declared lengths.
std::string MessageData::createTableSqlForSession(int32_t sessionId) {
  return "CREATE TABLE if not exists t_message_data_" + std::to_string(sessionId) +
         "(autoID integer primary key autoincrement,msgID varchar(100),sessionID integer,userID "
         "integer,userName "
         "varchar(100),avatar varchar(500),msgType integer,contentType integer,msgContent "
         "varchar(500),mediaUrl "
         "varchar(500),mediaPath varchar(500),creatTime long,mediaDuration integer,msgSendStatus "
         "integer,reserve "
         "varchar(500),isRead integer  default 0,msgRect varchar(500),msgViewRect varchar(500), "
         "receiveName "
         "varchar, machineRoom varchar,fromappid integer,toappid integer,msgContentData "
         "binary(5120))";
}

std::vector<std::string> MessageData::accessorySql() const {
  return {"alter table t_message_data add receiveName varchar",
          "alter table t_message_data add machineRoom varchar"};
}

// Returns the archive without storing it; the caller assigns it to dMsgContentData. Nothing comes
// back for a type without a model.
std::optional<std::string> MessageData::objectToData() const {
  std::optional<std::string> data;
  (void)withContentModel(*this, contentType,
                         [&](const auto& model) { data = archiveModel(model); });
  return data;
}

// Needs contentType and dMsgContentData set first, since the type tells which model the blob is
// decoded into. Without a blob the models stay untouched.
void MessageData::dataToObject() {
  if (!dMsgContentData) return;
  (void)withContentModel(*this, contentType,
                         [&](auto& model) { unarchiveModel(*dMsgContentData, model); });
}

std::shared_ptr<MessageData> MessageData::mutableCopy() const {
  auto copy = std::make_shared<MessageData>();
  copy->autoID = autoID;
  copy->msgID = msgID;
  copy->sessionID = sessionID;
  copy->userId = userId;
  copy->userName = userName;
  copy->avatar = avatar;
  copy->msgType = msgType;
  copy->contentType = contentType;
  copy->msgContent = msgContent;
  copy->mediaUrl = mediaUrl;
  copy->mediaPath = mediaPath;
  copy->creatTime = creatTime;
  copy->mediaDuration = mediaDuration;
  copy->msgSendStatus = msgSendStatus;
  copy->reserve = reserve;
  copy->isRead = isRead;
  copy->msgRect = msgRect;
  copy->msgViewRect = msgViewRect;
  copy->receiveName = receiveName;
  copy->machineRoom = machineRoom;
  copy->dMsgContentData = dMsgContentData;
  // The models are copied whatever contentType says, not just the one in use.
  copyModel(chatMsgTextInfo, copy->chatMsgTextInfo);
  copyModel(chatMsgMediaInfo, copy->chatMsgMediaInfo);
  copyModel(chatArticles, copy->chatArticles);
  copyModel(chatLocation, copy->chatLocation);
  copyModel(chatMusicInfo, copy->chatMusicInfo);
  copyModel(chatLinkInfo, copy->chatLinkInfo);
  copyModel(chatEven, copy->chatEven);
  copyModel(chatCard, copy->chatCard);
  copyModel(chatWork, copy->chatWork);
  if (subMessage) {
    // Created before the loop so that an empty list stays different from no list.
    copy->subMessage.emplace();
    for (const auto& item : *subMessage) {
      // Null entries are dropped: a list of a, null, b is copied as two items.
      if (!item) continue;
      rt::KeyedArchiver archiver;
      item->encodeWithCoder(archiver);
      auto decoded = std::make_shared<SVMediaMessage>();
      if (auto data = archiver.encodedData(); data.ok()) {
        if (auto reader = rt::KeyedUnarchiver::forReadingWithData(data.value()); reader.ok())
          decoded->initWithCoder(reader.value());
      }
      // Reached even when archiving or reading failed: the item then goes in with its default
      // values, and the items after it keep their places.
      copy->subMessage->push_back(std::move(decoded));
    }
  }
  return copy;
}

namespace {

// Calls `visit` with each value the insert binds, in column order (without
// isRead): one list for the JSON values and the typed binding alike.
template <typename Visit>
void forEachInsertValue(const MessageData& m, Visit&& visit) {
  // The order is that of the column list in ChatMessageTables::insertSql, 21 values in all. A new
  // value needs its column and question mark there, its place in both update texts, and, if it
  // comes before msgRect, a new offset for isRead in updateRow(). The braces widen the integers to
  // 64 bits and would not compile for a field that could lose its value.
  visit(m.msgID);
  visit(int64_t{m.sessionID});
  visit(int64_t{m.userId});
  visit(m.userName);
  visit(m.avatar);
  visit(int64_t{m.msgType});
  visit(int64_t{m.contentType});
  visit(m.msgContent);
  visit(m.mediaUrl);
  visit(m.mediaPath);
  visit(m.creatTime);
  visit(int64_t{m.mediaDuration});
  visit(int64_t{m.msgSendStatus});
  visit(m.reserve);
  visit(m.msgRect);
  visit(m.msgViewRect);
  visit(m.receiveName);
  visit(m.machineRoom);
  visit(int64_t{m.iFromAppId});
  visit(int64_t{m.iToAppid});
  visit(m.dMsgContentData);
}

rt::Json jsonValue(const std::string& text) { return text; }
rt::Json jsonValue(int64_t number) { return number; }
rt::Json jsonValue(const std::optional<std::string>& text) { return optionalText(text); }

}  // namespace

// Takes dMsgContentData as it stands; a changed model has to be encoded into it beforehand.
std::vector<rt::Json> MessageData::insertValues() const {
  std::vector<rt::Json> values;
  values.reserve(kInsertValueCount);
  forEachInsertValue(*this, [&](const auto& value) { values.push_back(jsonValue(value)); });
  return values;
}

bool MessageData::bindInsertValues(SQLiteStatement& statement) const {
  int index = 0;
  bool bound = true;
  // SQLite parameters count from 1, hence the increment before use. bind() stands left of && so
  // that it still runs after an earlier failure; the other way round, the index would stop
  // advancing too.
  forEachInsertValue(*this, [&](const auto& value) { bound = statement.bind(++index, value) && bound; });
  return bound;
}

int32_t MessageData::addMessageData() {
  // Encoded first because the row's values take the content from the blob, not from the model.
  dMsgContentData = objectToData();
  autoID = SVChatDB::shareChatDB()->insertIntoDatabaseOfMediaTypeWithMessageData(*this);
  return autoID;
}

// Inserts the row at once and returns no SQL, so nothing is left for the caller to run.
std::optional<std::string> MessageData::toInsertSql() {
  (void)addMessageData();
  return std::nullopt;
}

// The row is written before the text is returned. The text repeats the one in updateRow(), so a
// column change belongs in both.
std::optional<std::string> MessageData::toUpdateSql() {
  (void)updateRow();
  return "update t_message_data_" + std::to_string(sessionID) +
         " set msgID=?,sessionID=?,userId=?,userName=?,avatar=? "
         ",msgType=?,contentType=?,msgContent=?,mediaUrl=?,"
         "mediaPath=?,creatTime=?,mediaDuration=? "
         ",msgSendStatus=?,reserve=?,isRead=?,msgRect=?,msgViewRect=?,"
         "receiveName=?,machineRoom=?,fromappid=?,toappid=?,msgContentData=?  where autoID=?";
}

bool MessageData::updateRow() {
  // The blob is rebuilt from the model, so a row that was just read must pass through
  // dataToObject() first; otherwise the model's present values replace the stored content.
  dMsgContentData = objectToData();
  const std::string sql =
      "update t_message_data_" + std::to_string(sessionID) +
      " set msgID=?,sessionID=?,userId=?,userName=?,avatar=? "
      ",msgType=?,contentType=?,msgContent=?,mediaUrl=?,"
      "mediaPath=?,creatTime=?,mediaDuration=? "
      ",msgSendStatus=?,reserve=?,isRead=?,msgRect=?,msgViewRect=?,"
      "receiveName=?,machineRoom=?,fromappid=?,toappid=?,msgContentData=?  where autoID=?";
  std::vector<rt::Json> args = insertValues();
  // The insert values lack isRead, which the update sets between reserve (index 13) and msgRect
  // (index 14). With autoID at the end for the where clause that makes 21 + 1 + 1 = 23 values for
  // 23 question marks.
  args.insert(args.begin() + 14, isRead);
  args.push_back(autoID);
  return SVChatDB::shareChatDB()->executeChange(sql, args);
}

// Fills the plain fields and the raw blob only; the content model needs a dataToObject() call
// afterwards.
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
  // These four columns and the blob keep NULL apart from empty text, and the insert values pass it
  // on as null. The other text columns turn NULL into an empty string, so writing such a row back
  // no longer carries the NULL.
  msgRect = optionalColumn(row, "msgRect");
  msgViewRect = optionalColumn(row, "msgViewRect");
  receiveName = optionalColumn(row, "receiveName");
  machineRoom = optionalColumn(row, "machineRoom");
  iFromAppId = row.intForColumn("fromappid");
  iToAppid = row.intForColumn("toappid");
  dMsgContentData =
      row.columnIsNull("msgContentData") ? std::nullopt : row.dataForColumn("msgContentData");
}
