#pragma once

// SVMediaMessage: one item of a broadcast or articles message, a row of the
// chat store's t_mediaMessage linked to its message by superAutoID (the
// message's autoID in its conversation's table). The store writes a message's
// items right after the message, on the same open file and under the same
// lock (insertIntoDatabaseNotSafety), and hands them back with the message on
// its paged reads. Keyed coding under keys named like the fields.
//
// A plain row; one thread at a time. Failures are values (false).

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/store/TableObject.h"
#include "platform/runtime/storage/KeyedArchiver.h"

class SQLiteConnection;

class SVMediaMessage : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_mediaMessage(autoID integer primary key "
      "autoincrement,superAutoID integer, "
      "sessionID integer,msgID varchar,userId integer, userName varchar, avatar varchar, action "
      "integer, type "
      "integer, title varchar, time long long, photoUrl varchar, content varchar, contentUrl "
      "varchar, fileName "
      "varchar, fileSize integer, mediaDuration long long,ID integer,isReadState integer,reserve "
      "varchar);";
  static constexpr const char* kInsertSql =
      "insert into t_mediaMessage(superAutoID,sessionID ,msgID, userId, userName, avatar, action, "
      "type, title, "
      "time, photoUrl, content, contentUrl, fileName, fileSize, mediaDuration, ID, isReadState, "
      "reserve) "
      "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";

  std::string className() const override { return "SVMediaMessage"; }
  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }

  // Writes the item on an open connection whose caller holds the store's
  // lock; takes no lock and opens nothing. Whether the statement succeeded.
  bool insertIntoDatabaseNotSafety(SQLiteConnection& db) const;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  void encodeWithCoder(rt::KeyedArchiver& coder) const;
  void initWithCoder(rt::KeyedUnarchiver& coder);
  // A new item with every field copied.
  std::shared_ptr<SVMediaMessage> mutableCopy() const {
    return std::make_shared<SVMediaMessage>(*this);
  }
  bool operator==(const SVMediaMessage& other) const;

  int32_t autoID = 0;
  int32_t superAutoID = 0;
  int32_t sessionID = 0;
  std::string msgID;
  int32_t userId = 0;
  std::string userName;
  std::string avatar;
  int32_t action = 0;
  int32_t type = 0;
  std::string title;
  int64_t time = 0;  // milliseconds since 1970
  std::string photoUrl;
  std::string content;
  std::string contentUrl;
  std::string fileName;
  int32_t fileSize = 0;
  int64_t mediaDuration = 0;
  int32_t ID = 0;
  int32_t isReadState = 0;
  std::string reserve;
};
