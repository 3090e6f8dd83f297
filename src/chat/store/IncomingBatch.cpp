#include "chat/store/IncomingBatch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "chat/store/ChatMessageTables.h"
#include "chat/store/ChatSessionRows.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/sqlite/SQLiteStatement.h"

namespace {

constexpr int32_t kChatInfoLine = -1;
constexpr int32_t kChatSentStatus = 1;
// The message tables whose statements one batch keeps prepared at a time.
constexpr size_t kKeptMessageTables = 256;
// A batch making this many tables or more raises the page cache while it runs.
constexpr size_t kManyNewTables = 64;
// The raised cache: the file's pages and three for each new table, at most this.
constexpr int64_t kRaisedCacheLimitKiB = 64 * 1024;

int64_t pragmaValue(SQLiteConnection& db, const std::string& name) {
  auto rows = db.executeQuery("PRAGMA " + name);
  return rows && rows->next() ? rows->longLongIntForColumn(name) : 0;
}

// The cache size set before (as PRAGMA cache_size gives it), or none when the
// cache is left as it is.
std::optional<int> raiseCacheFor(SQLiteConnection& db, size_t newTables) {
  const int64_t before = pragmaValue(db, "cache_size");
  const int64_t pageKiB = std::max<int64_t>(1, pragmaValue(db, "page_size") / 1024);
  const int64_t wantedKiB = std::min<int64_t>(
      kRaisedCacheLimitKiB, (pragmaValue(db, "page_count") + 3 * static_cast<int64_t>(newTables)) * pageKiB);
  const int64_t beforeKiB = before < 0 ? -before : before * pageKiB;
  if (wantedKiB <= beforeKiB) return std::nullopt;
  if (!db.executeUpdate("PRAGMA cache_size=-" + std::to_string(wantedKiB))) return std::nullopt;
  return static_cast<int>(before);
}

// Sets the cache size back when the batch ends, written or not.
struct CacheRestore {
  SQLiteConnection& db;
  std::optional<int> before;
  ~CacheRestore() {
    if (before) (void)db.executeUpdate("PRAGMA cache_size=" + std::to_string(*before));
  }
};

}  // namespace

bool IncomingBatch::write(SQLiteConnection& db, const std::vector<SVChatDB::Incoming>& batch, int64_t now,
                          SVChatDB::IncomingResult& result) {
  result.stored.assign(batch.size(), false);
  result.sessions.clear();
  // Three passes, so that no statement is kept across a schema change:
  // SQLite walks every statement the connection holds at each CREATE and
  // prepares a kept one again after it, which made a batch of n new
  // conversations (a table and an index each) cost n times the statements
  // of the n before it. First every message's conversation is found or
  // made, then the new conversations' tables are made, and only then are
  // the messages' statements prepared and run.
  std::map<std::pair<int32_t, int32_t>, std::shared_ptr<SessionHistory>> byPair;
  std::vector<std::shared_ptr<SessionHistory>> sessionOf(batch.size());
  std::vector<int32_t> madeSessions;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const SVChatDB::Incoming& in = batch[i];
    auto& session = byPair[{in.counterpart, in.kind}];
    if (!session) {
      session = ChatSessionRows::find(db, in.counterpart, in.kind);
      if (!session) {
        session = std::make_shared<SessionHistory>();
        if (in.kind == 8 || in.kind == 9) session->userName = in.kind == 8 ? "移动广播" : "校园公告";
        if (in.party) {
          session->userName = in.party->userName;
          session->avatar = in.party->avatar;
        }
        session->userId = in.counterpart;
        session->sessionType = in.kind;
        session->creatTime = now;
        session->autoID = ChatSessionRows::insert(db, *session);
        if (session->autoID == 0) return false;
        madeSessions.push_back(session->autoID);
      }
      result.sessions.push_back(session);
    }
    sessionOf[i] = session;
  }
  // Every CREATE makes SQLite read the schema table whole (it has no index),
  // so a batch of many new tables reads it once per table; with the default
  // page cache (2 MB) that table no longer stays in memory beside the new
  // tables' pages and each read goes to the file. The batch raises the cache
  // for as long as it writes (memory only while it lasts).
  const CacheRestore cache{db,
                           madeSessions.size() >= kManyNewTables ? raiseCacheFor(db, madeSessions.size()) : std::nullopt};
  for (int32_t id : madeSessions) {
    if (!ChatMessageTables::make(db, id)) return false;
  }
  // The two statements of each message table, prepared once per batch.
  struct TableStatements {
    std::unique_ptr<SQLiteStatement> lookup, insert;
  };
  std::map<int32_t, TableStatements> byTable;
  // A table made above holds no row until its first message goes in, so that
  // message has no duplicate to look up; its lookup is prepared only when a
  // second message of the batch comes for it.
  std::set<int32_t> emptyTables(madeSessions.begin(), madeSessions.end());
  std::set<const SessionHistory*> written;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const SVChatDB::Incoming& in = batch[i];
    MessageData& message = *in.message;
    SessionHistory& session = *sessionOf[i];
    message.sessionID = session.autoID;
    message.msgSendStatus = kChatSentStatus;
    message.autoID = 0;
    if (message.creatTime == 0) message.creatTime = now;
    // A batch over thousands of conversations keeps the statements of a
    // few hundred at a time (each costs some kilobytes while kept).
    if (byTable.size() >= kKeptMessageTables && !byTable.count(session.autoID)) byTable.clear();
    auto& statements = byTable[session.autoID];
    const bool tableEmpty = emptyTables.erase(session.autoID) > 0;
    if (tableEmpty) {
      statements.insert = db.prepareStatement(ChatMessageTables::insertSql(session.autoID));
      if (!statements.insert) return false;
    } else if (!statements.insert || !statements.lookup) {
      if (!ChatMessageTables::prepareStatements(db, session.autoID, statements.lookup, statements.insert)) return false;
    }
    bool duplicate = false;
    if (!tableEmpty && !message.msgID.empty()) {
      if (!statements.lookup->bind(1, message.msgID)) return false;
      const auto found = statements.lookup->step();
      statements.lookup->reset();
      if (found == SQLiteStatement::Step::kError) return false;
      duplicate = found == SQLiteStatement::Step::kRow;
    }
    // A duplicate is a message delivered again (a server that lost its
    // acknowledgement, a page served twice): it leaves its conversation as
    // it was, so an old message never takes the place of a newer preview.
    if (duplicate) continue;
    if (!message.bindInsertValues(*statements.insert) || !statements.insert->execute()) return false;
    message.autoID = static_cast<int32_t>(db.lastInsertRowId());
    result.stored[i] = true;
    session.msgType = message.msgType;
    session.contentType = message.contentType;
    session.msgContent = message.msgContent;
    session.modifyTime = message.creatTime;
    session.userId = in.counterpart;
    if (message.contentType != kChatInfoLine) session.unreadMsg += 1;
    written.insert(&session);
  }
  byTable.clear();
  // Only conversations that took a new message are written and reported.
  std::erase_if(result.sessions, [&](const auto& session) { return !written.count(session.get()); });
  for (const auto& session : result.sessions) {
    if (session->modifyTime == 0) session->modifyTime = now;
    session->isHidden = 0;
    if (!ChatSessionRows::update(db, *session)) return false;
  }
  return true;
}
