#pragma once

// MessageData: one chat message as the chat store keeps it, a row of the
// conversation's table t_message_data_<sessionID>. Flat columns plus one blob,
// msgContentData: the keyed archive (rt::KeyedArchiver) of the content model
// of the message's content type, rebuilt before every write (objectToData)
// and read back on demand (dataToObject). All nine models exist from the
// start; only the one of the content type carries data. subMessage holds the
// items of a broadcast or articles message (t_mediaMessage), null when none
// were read.
//
// A plain row used on one thread at a time; its writes run on the chat store
// (SVChatDB) and fail as values (0, false). copy() is the row itself;
// mutableCopy() is an independent deep copy.

#include <cstdint>
#include <optional>
#include <string>

#include "chat/store/SVMediaMessage.h"
#include "chat/store/content/SVChatArticlesModel.h"
#include "chat/store/content/SVChatCardModel.h"
#include "chat/store/content/SVChatEventModel.h"
#include "chat/store/content/SVChatLinkInfoModel.h"
#include "chat/store/content/SVChatLocationModel.h"
#include "chat/store/content/SVChatMsgMediaInfoModel.h"
#include "chat/store/content/SVChatMsgTextInfoModel.h"
#include "chat/store/content/SVChatMusicInfoModel.h"
#include "chat/store/content/SVChatWorkNoticeModel.h"
#include "foundation/sqlite/SQLiteStatement.h"
#include "foundation/store/TableObject.h"
#include "platform/runtime/core/Json.h"

class MessageData : public TableObject {
 public:
  static constexpr const char* kOldTableSql =
      "CREATE TABLE if not exists t_message_data(autoID integer primary key autoincrement,msgID "
      "varchar(100),sessionID integer,userID integer,userName varchar(100),avatar "
      "varchar(500),msgType "
      "integer,contentType integer,msgContent varchar(500),mediaUrl varchar(500),mediaPath "
      "varchar(500),creatTime long,mediaDuration integer,msgSendStatus integer,reserve "
      "varchar(500),isRead "
      "integer  default 0,msgRect varchar(500),msgViewRect varchar(500), receiveName varchar, "
      "machineRoom "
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

  // The archive of the current content type's model, or nothing.
  std::optional<std::string> objectToData() const;
  // Decodes the blob into the content type's model; nothing for a content
  // type without a model, a missing blob or one that does not decode.
  void dataToObject();

  // The row itself (a copy is the same object).
  std::shared_ptr<MessageData> copy() {
    return std::static_pointer_cast<MessageData>(shared_from_this());
  }
  // A new, independent row: every column but the application ids, the models
  // and the items copied through the archiver; Infodic stays empty.
  std::shared_ptr<MessageData> mutableCopy() const;

  // The values bound by the insert, in column order (without isRead).
  static constexpr int kInsertValueCount = 21;
  std::vector<rt::Json> insertValues() const;
  // The same values bound to the insert's placeholders 1 to 21 (the texts
  // are the row's own: it must stay unchanged until the insert has run).
  bool bindInsertValues(SQLiteStatement& statement) const;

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

  SVChatMsgTextInfoModel chatMsgTextInfo;
  SVChatMsgMediaInfoModel chatMsgMediaInfo;
  SVChatArticlesModel chatArticles;
  SVChatLocationModel chatLocation;
  SVChatMusicInfoModel chatMusicInfo;
  SVChatLinkInfoModel chatLinkInfo;
  SVChatEventModel chatEven;
  SVChatCardModel chatCard;
  SVChatWorkNoticeModel chatWork;
  std::optional<std::vector<std::shared_ptr<SVMediaMessage>>> subMessage;
  // The request of a location or name card being sent, kept for a resend.
  rt::Json Infodic = rt::Json::object();
};
