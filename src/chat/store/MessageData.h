#pragma once

// MessageData: one chat message as the chat store keeps it, a row of the
// conversation's table t_message_data_<sessionID>. Flat columns plus one blob,
// msgContentData, holding the content model of the message's content type.
// The content models are kept as JSON objects under their original property
// names (chatMsgTextInfo, chatMsgMediaInfo, chatArticles, chatLocation,
// chatMusicInfo, chatLinkInfo, chatEven, chatCard, chatWork), keyed by their
// fields (strMediaUrl, dLatitude, ...); the blob is the JSON text of the one
// that belongs to the content type, rebuilt before every write
// (objectToData) and read back on demand (dataToObject).
//
// A plain row used on one thread at a time; its writes run on the chat store
// (SVChatDB) and fail as values (0, false).

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/store/TableObject.h"
#include "platform/runtime/core/Json.h"

class MessageData : public TableObject {
 public:
  static constexpr const char* kOldTableSql =
      "CREATE TABLE if not exists t_message_data(autoID integer primary key autoincrement,msgID "
      "varchar(100),sessionID integer,userID integer,userName varchar(100),avatar varchar(500),msgType "
      "integer,contentType integer,msgContent varchar(500),mediaUrl varchar(500),mediaPath "
      "varchar(500),creatTime long,mediaDuration integer,msgSendStatus integer,reserve varchar(500),isRead "
      "integer  default 0,msgRect varchar(500),msgViewRect varchar(500), receiveName varchar, machineRoom "
      "varchar,fromappid integer,toappid integer,msgContentData binary(5120));";

  std::string className() const override { return "MessageData"; }

  // The CREATE of one conversation's message table.
  static std::string createTableSqlForSession(int32_t sessionId);
  // The older single table (read only by the migration and the media lookup).
  std::optional<std::string> createTableSql() const override { return kOldTableSql; }
  std::vector<std::string> accessorySql() const override;

  // Stores the row through SVChatDB (blob first); the new autoID or 0.
  int32_t addMessageData();
  // As addMessageData, answering no text (the facade's addTableObject road).
  std::optional<std::string> toInsertSql() override;
  // Writes every column by autoID; the statement text whatever the outcome.
  std::optional<std::string> toUpdateSql() override;
  // As toUpdateSql; whether a stored row was written.
  bool updateRow();
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  // The property name of the content model of a content type, or null.
  static const char* contentModelName(int32_t contentType);
  // The blob of the current content type's model, or nothing.
  std::optional<std::string> objectToData() const;
  // Reads the blob into the content type's model.
  void dataToObject();
  // The content model of the current content type (an object), or null.
  rt::Json* contentModel();

  // The row as one JSON object: the flat fields and the nine content models.
  rt::Json toFields() const;
  // Copies the known keys of a toFields()-shaped object into the row.
  void applyFields(const rt::Json& fields);
  // The values bound by the insert, in column order (without isRead).
  std::vector<rt::Json> insertValues() const;

  int32_t autoID = 0;
  std::string msgID;
  int32_t sessionID = 0;
  int32_t userId = 0;
  std::string userName;
  std::string avatar;
  int32_t msgType = 0;
  int32_t contentType = 0;
  std::string msgContent;
  std::string mediaUrl;
  std::string mediaPath;
  int64_t creatTime = 0;
  int32_t mediaDuration = 0;
  int32_t msgSendStatus = 0;
  std::string reserve;
  int32_t isRead = 0;
  std::optional<std::string> msgRect;
  std::optional<std::string> msgViewRect;
  std::optional<std::string> receiveName;
  std::optional<std::string> machineRoom;
  int32_t iFromAppId = 0;
  int32_t iToAppid = 0;
  std::optional<std::string> dMsgContentData;

  rt::Json chatMsgTextInfo = rt::Json::object();
  rt::Json chatMsgMediaInfo = rt::Json::object();
  rt::Json chatArticles = rt::Json::object();
  rt::Json chatLocation = rt::Json::object();
  rt::Json chatMusicInfo = rt::Json::object();
  rt::Json chatLinkInfo = rt::Json::object();
  rt::Json chatEven = rt::Json::object();
  rt::Json chatCard = rt::Json::object();
  rt::Json chatWork = rt::Json::object();
};
