#pragma once

// ChatSessionRows: the conversation rows of the chat store (t_session_history,
// SessionHistory) as the store's own writes need them: found by counterpart
// and kind, inserted, rewritten whole. Static operations on a connection the
// caller holds (under the store's lock); values always bound.

#include <cstdint>
#include <memory>

#include "chat/store/SessionHistory.h"

class SQLiteConnection;

class ChatSessionRows {
 public:
  // The last row of the pair, or null.
  static std::shared_ptr<SessionHistory> find(SQLiteConnection& db, int32_t userId, int32_t kind);
  // The new row's autoID, or 0 when the insert fails.
  static int32_t insert(SQLiteConnection& db, const SessionHistory& session);
  // Every column of the row with the session's autoID.
  static bool update(SQLiteConnection& db, const SessionHistory& session);
};
