#pragma once

// SVMediaMessage: one item of a broadcast or articles message, a row of the
// chat store's t_mediaMessage linked to its message by superAutoID. Only its
// table is made here; the messages this client stores carry no items yet.
// A plain row; one thread at a time.

#include "foundation/store/TableObject.h"

class SVMediaMessage : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_mediaMessage(autoID integer primary key autoincrement,superAutoID integer, "
      "sessionID integer,msgID varchar,userId integer, userName varchar, avatar varchar, action integer, type "
      "integer, title varchar, time long long, photoUrl varchar, content varchar, contentUrl varchar, fileName "
      "varchar, fileSize integer, mediaDuration long long,ID integer,isReadState integer,reserve varchar);";

  std::string className() const override { return "SVMediaMessage"; }
  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }
};
