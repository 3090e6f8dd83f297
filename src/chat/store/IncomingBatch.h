#pragma once

// IncomingBatch: one batch of received messages written inside the chat
// store's open transaction (SVChatDB::storeIncoming holds the store's lock,
// begins the transaction and commits it or rolls it back).

#include <cstdint>
#include <vector>

#include "chat/store/SVChatDB.h"

class SQLiteConnection;

class IncomingBatch {
 public:
  // Fills `result` (stored, sessions) as SVChatDB::storeIncoming describes;
  // false when any write fails, and the transaction is then rolled back.
  static bool write(SQLiteConnection& db, const std::vector<SVChatDB::Incoming>& batch, int64_t now,
                    SVChatDB::IncomingResult& result);
};
