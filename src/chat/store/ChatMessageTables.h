#pragma once

// ChatMessageTables: the chat store's message tables, one per conversation,
// t_message_data_<conversation autoID>, each with an index on its message id
// beside the unchanged table definition (MessageData::createTableSqlForSession).
// Table names are built from numbers, never from text. Static operations on a
// connection the caller holds (under the store's lock); failures are false or
// null.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SQLiteConnection;
class SQLiteStatement;

class ChatMessageTables {
 public:
  static std::string name(int sessionId);
  // A message's insert (21 values, see MessageData::insertValues) and the
  // lookup of a message id.
  static std::string insertSql(int sessionId);
  static std::string lookupSql(int sessionId);

  // The table and its index, each made only when missing.
  static bool make(SQLiteConnection& db, int32_t sessionId);
  // The conversation ids of the message tables the file holds.
  static std::vector<int> ids(SQLiteConnection& db);
  // The de-duplication lookup and the insert of a conversation's table, the
  // table made first when it is missing (a conversation row stored without
  // its table then keeps its messages rather than refusing them).
  static bool prepareStatements(SQLiteConnection& db, int32_t sessionId, std::unique_ptr<SQLiteStatement>& lookup,
                                std::unique_ptr<SQLiteStatement>& insert);
};
