#pragma once

// SessionHistory: one conversation, a row of the chat store's t_session_history.
// Its autoID names the conversation's message table t_message_data_<autoID>,
// which toInsertSql creates together with the row. Every full update shows a
// hidden conversation again and is announced to the recent list
// ("SVLastChatMessageChangeNotification").
//
// A plain row used on one thread at a time; its writes run on the chat store
// (SVChatDB) and fail as values (0, null).

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/model/ConversationKind.h"
#include "foundation/store/TableObject.h"

class SessionHistory : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_session_history (autoID integer primary key autoincrement,userId "
      "integer,userName varchar(50),avatar varchar(500),sessionType integer,msgType integer,contentType "
      "integer,msgContent varchar(500),creatTime long,modifyTime long,unreadMsg integer,institutionName "
      "varchar(100),institutionId integer,reserve varchar(500),isHidden integer default(0));";
  static constexpr const char* kChangeNotification = "SVLastChatMessageChangeNotification";

  std::string className() const override { return "SessionHistory"; }
  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }
  std::vector<std::string> accessorySql() const override {
    return {"alter table t_session_history add isHidden integer default(0)"};
  }

  // Inserts the row (creatTime normalised to seconds), sets autoID and makes
  // the message table; the insert text.
  std::optional<std::string> toInsertSql() override;
  // Full update by autoID (un-hides the row); the text, or nothing on failure.
  // Announces the change to the recent list.
  std::optional<std::string> toUpdateSql() override;
  bool updataDatabase() override { return toUpdateSql().has_value(); }
  // Inserts the row without its message table and announces the change at
  // once and again 0.2 s later; the new autoID or 0.
  int insertIntoDatabase() override;

  // Single-purpose changes of every row of this (userId, sessionType); each
  // answers whether its statement ran. Values are bound, never pasted.
  // Pin or unpin (a hidden conversation is shown again); modifyTime = now.
  bool setOrCancelTopSession();
  // Hidden from the recent list: also unpinned and its unread count cleared.
  bool hiddenInView();
  // Toggles read (0) and unread (1; modifyTime = now).
  bool readOrUnReadSeesion();
  // The conversation was seen: unread count 0.
  bool hasReadMessage();
  // Clears the preview; the change is announced 0.2 s later.
  bool clearSessionHistory();
  bool updateUNameAndAvatar();
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  // The kind sessionType names; nothing for a number no kind has.
  std::optional<ConversationKind> kind() const { return fromWire<ConversationKind>(sessionType); }

  int32_t autoID = 0;
  int32_t userId = 0;
  std::string userName;
  std::string avatar;
  int32_t sessionType = 0;
  int32_t msgType = 0;
  int32_t contentType = 0;
  std::string msgContent;
  int64_t creatTime = 0;
  int64_t modifyTime = 0;
  int32_t unreadMsg = 0;
  std::string institutionName;
  int32_t institutionId = 0;
  std::string reserve;
  int32_t isHidden = 0;

  // The fourteen values of the insert and of the full update, in column order.
  std::vector<rt::Json> columnValues() const;
};
