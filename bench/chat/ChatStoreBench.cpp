// The chat store on disk, each figure beside its floor in the same run:
// - 1,000 received text messages in 10 conversations through the incoming
//   pipeline (conversion, de-duplication, conversation rows, one durable
//   commit per store step), without and with the senders' names and the
//   conversations' names read from the relation store, against the floor of the
//   same work in raw SQLite in one transaction with the same journal settings:
//   each message looked up by its id in its table's message-id index (the
//   duplicate check), then inserted (content blob included, the values made
//   before the clock starts), and each conversation's row updated with its
//   preview, time and unread count;
// - the recent list (top 50 with unread counts) and the unread total over
//   10,000 conversations;
// - the latest 20 messages of a conversation of 100,000.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/support/BenchSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "chat/ChatServices.h"
#include "chat/screens/RelationNamesFromLists.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "bench/chat/FreshChatStore.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "foundation/session/CurrentUser.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVFriendModel.h"

namespace {

// The benchmarks fall into two groups. The first two write 1,000 messages per iteration, once
// through the shared pipeline and once with plain SQLite calls, and both spread message i over the
// conversations by i % kConversations, so their rows correspond. The last three fill a store once
// before their loop and time only reads. Setup inside a loop sits between PauseTiming and
// ResumeTiming. Most benchmarks check their result and report an error instead of a figure when
// rows are missing.
constexpr int kMessages = 1000;
constexpr int kConversations = 10;
// The round goes into each message id ("m-2-37"), so messages of different rounds can't be taken
// for duplicates of each other. Senders cycle through 100 to 109: message 237 comes from user 107,
// and each sender gets 100 of the 1,000.
std::vector<std::shared_ptr<SVChatMessaegModel>> receivedMessages(int round) {
  std::vector<std::shared_ptr<SVChatMessaegModel>> models;
  for (int i = 0; i < kMessages; ++i) {
    auto m = SVTextChatMessaegModel::create();
    m->setMessageID("m-" + std::to_string(round) + "-" + std::to_string(i));
    m->fromUserID = 100 + i % kConversations;
    // The user is read at the moment of the call, so the store for the round has to be set up
    // first. std::stoi throws if the user id is not numeric.
    m->setToUserID(std::stoi(bench::chatUser()));
    m->content = "a received message of ordinary length, number " + std::to_string(i);
    m->setCreateTime(1700000000 + i);
    models.push_back(m);
  }
  return models;
}

// The relation store of the current user with the ten senders as friends.
void relationsWithTheSenders() {
  auto lists = SVListDB::shareListDB();
  // The list store is a shared instance that outlives a round, so its user is released before the
  // database for the current chat user is created.
  lists->releaseUser();
  if (!lists->createDatabaseWithUserId(bench::chatUser())) std::abort();
  for (int c = 0; c < kConversations; ++c) {
    // The ids 100 to 109 have to match the senders in receivedMessages(), and the name "friend 0"
    // is what the check after the timed loop looks for.
    auto friendModel = SVFriendModel::createWithDictionary({{"userId", std::to_string(100 + c)},
                                                            {"groupId", SVFriendModel::kFriendsList},
                                                            {"groupOrClassType", 0},
                                                            {"userName", "friend " + std::to_string(c)},
                                                            {"avatar", "http://127.0.0.1:9/a.png"}});
    if (!lists->insertFriendWithFriend(friendModel)) std::abort();
  }
}

// Argument 1: names from the relation store (as the signed-in client does).
void BM_PipelineThousandReceivedOnDisk(benchmark::State& state) {
  auto pipeline = SVCHChatDbOperation::sharedOperation();
  const bool withNames = state.range(0) == 1;
  // Installed before any message is handed over, because the messages that create the
  // conversations go through the same pipeline as the timed ones.
  ChatRelationNames::install(withNames ? std::make_shared<RelationNamesFromLists>() : nullptr);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The store comes first: relationsWithTheSenders() and receivedMessages() both read the chat
    // user and have to see the one this round runs with.
    bench::freshChatStore();
    if (withNames) relationsWithTheSenders();
    // The conversations exist already (one message each).
    for (int c = 0; c < kConversations; ++c) {
      auto m = SVTextChatMessaegModel::create();
      m->setMessageID("first-" + std::to_string(c));
      m->fromUserID = 100 + c;
      m->content = "first";
      // One message from each sender creates its conversation outside the clock, so the timed
      // messages update existing rows, as in the raw SQLite floor.
      pipeline->storeReceived(m, nullptr);
    }
    (void)pipeline->waitUntilIdle(std::chrono::seconds(30));
    auto models = receivedMessages(++round);
    // Runs whatever the setup left on the main queue now, so that it is not counted in the timed
    // part.
    rt::RunLoop::main().drain();
    state.ResumeTiming();
    for (const auto& m : models) pipeline->storeReceived(m, nullptr);
    // storeReceived() is followed by a wait because the figure has to cover the storing, not just
    // the handing over.
    if (!pipeline->waitUntilIdle(std::chrono::seconds(60))) state.SkipWithError("the pipeline did not finish");
    state.PauseTiming();
    rt::RunLoop::main().drain();
    // The timer must be running again when the iteration ends: the library stops it itself after
    // the last one, and the next iteration begins with PauseTiming().
    state.ResumeTiming();
  }
  if (withNames) {
    // Spot check on sender 100, the first friend. The cast gives null both for a missing
    // conversation and for a row of another type, so either case ends in the error below.
    auto stored = SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(100, 0);
    auto row = std::dynamic_pointer_cast<SessionHistory>(stored);
    if (!row || row->userName != "friend 0") state.SkipWithError("the conversation did not take its name");
  }
  // The names source is shared by the process, so it is removed here and later benchmarks run
  // without it.
  ChatRelationNames::install(nullptr);
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// Does the pipeline's work by hand: per conversation one prepared lookup and one prepared insert,
// then one update of each conversation row, all between a single begin and commit. Preparing the
// statements and committing are timed; creating the file, tables and row values is not.
void BM_RawSqliteThousandStoredOneTransaction(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The ids "m-0" to "m-999" are the same in every round, so each round gets its own file; in a
    // shared one the lookup would find them all and skip the inserts.
    const auto path = SVDB::storeFolder("raw") / ("raw_" + std::to_string(++round) + ".sqlite");
    std::filesystem::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    // Has to run before "begin", since SQLite does not change the journal mode inside a
    // transaction.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // The conversations' rows and tables as the pipeline's store has them,
    // one message in each.
    sqlite3_exec(db, SessionHistory::kCreateTableSql, nullptr, nullptr, nullptr);
    // These indexes are part of the measured cost: the closing update changes modifyTime and
    // unreadMsg, so SQLite has to maintain the index entries too.
    sqlite3_exec(db,
                 "CREATE INDEX t_session_history_pair ON t_session_history(userId, sessionType);"
                 "CREATE INDEX t_session_history_recent ON t_session_history(isHidden, modifyTime);"
                 "CREATE INDEX t_session_history_unread ON t_session_history(isHidden, sessionType, unreadMsg);",
                 nullptr, nullptr, nullptr);
    std::vector<std::string> lookups;
    // Tables are numbered from 1 and the vectors from 0. For c = 3 this makes t_message_data_3 for
    // user 102, whose statements end up at index 2. Inserting the conversation rows in this order
    // is what lets the final update address them by autoID c + 1.
    for (int c = 1; c <= kConversations; ++c) {
      const std::string table = "t_message_data_" + std::to_string(c);
      const std::string setUp = MessageData::createTableSqlForSession(c) + ";CREATE INDEX " + table + "_msgID ON " +
                                table + "(msgID);insert into " + table + "(msgID,msgContent) values('first-" +
                                std::to_string(c) + "','first');insert into t_session_history(userId,sessionType,"
                                "msgContent,unreadMsg,isHidden) values(" + std::to_string(100 + c - 1) + ",0,'first',1,0);";
      sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr);
      lookups.push_back("select 1 from " + table + " where msgID=? limit 1");
    }
    std::vector<std::string> inserts;
    for (int c = 1; c <= kConversations; ++c) {
      // A table name can't be a bound parameter, so each conversation needs its own statement. The
      // order of the 21 columns fixes the bind numbers used below.
      inserts.push_back("insert into t_message_data_" + std::to_string(c) +
                        "(msgID,sessionID,userId,userName,avatar,msgType,contentType,msgContent,mediaUrl,mediaPath,"
                        "creatTime,mediaDuration ,msgSendStatus,reserve,msgRect,msgViewRect,receiveName, machineRoom,"
                        "fromappid,toappid,msgContentData) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    }
    // The rows the pipeline stores, content blob included, made beforehand.
    struct RawRow {
      std::string id, text, blob;
    };
    std::vector<RawRow> rows;
    rows.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      MessageData message;
      message.contentType = 0;
      message.chatMsgTextInfo.strContent = "a received message of ordinary length, number " + std::to_string(i);
      rows.push_back({"m-" + std::to_string(i), message.chatMsgTextInfo.strContent, *message.objectToData()});
    }
    state.ResumeTiming();
    std::vector<sqlite3_stmt*> statements(kConversations);
    std::vector<sqlite3_stmt*> lookupStatements(kConversations);
    for (int c = 0; c < kConversations; ++c) {
      sqlite3_prepare_v2(db, inserts[c].c_str(), -1, &statements[c], nullptr);
      sqlite3_prepare_v2(db, lookups[c].c_str(), -1, &lookupStatements[c], nullptr);
    }
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    // Starts at 1 for the "first" message already in each table; with 100 new messages each, every
    // count ends at 101.
    std::vector<int> unread(kConversations, 1);
    for (int i = 0; i < kMessages; ++i) {
      // Message 237 goes to index 7: table t_message_data_8, session 8, user 107.
      sqlite3_stmt* lookup = lookupStatements[i % kConversations];
      const RawRow& row = rows[i];
      sqlite3_bind_text(lookup, 1, row.id.c_str(), -1, SQLITE_TRANSIENT);
      const bool duplicate = sqlite3_step(lookup) == SQLITE_ROW;
      // A stepped statement must be reset before it can be bound again for the next message.
      sqlite3_reset(lookup);
      // A duplicate is left before the unread count is raised, so only inserted messages count.
      if (duplicate) continue;
      ++unread[i % kConversations];
      sqlite3_stmt* s = statements[i % kConversations];
      sqlite3_bind_text(s, 1, row.id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(s, 2, i % kConversations + 1);
      sqlite3_bind_int(s, 3, 100 + i % kConversations);
      // Binds empty strings, not NULL. SQLITE_STATIC tells SQLite not to copy, which is fine for a
      // literal because it outlives the statement.
      for (int k = 4; k <= 5; ++k) sqlite3_bind_text(s, k, "", 0, SQLITE_STATIC);
      sqlite3_bind_int(s, 6, 1001);
      sqlite3_bind_int(s, 7, 0);
      sqlite3_bind_text(s, 8, row.text.c_str(), -1, SQLITE_TRANSIENT);
      for (int k = 9; k <= 10; ++k) sqlite3_bind_text(s, k, "", 0, SQLITE_STATIC);
      sqlite3_bind_int64(s, 11, 1700000000 + i);
      sqlite3_bind_int(s, 12, 0);
      sqlite3_bind_int(s, 13, 1);
      sqlite3_bind_text(s, 14, "", 0, SQLITE_STATIC);
      for (int k = 15; k <= 18; ++k) sqlite3_bind_null(s, k);
      sqlite3_bind_int(s, 19, 0);
      sqlite3_bind_int(s, 20, 0);
      sqlite3_bind_text(s, 21, row.blob.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_stmt* conversation = nullptr;
    sqlite3_prepare_v2(db,
                       "update t_session_history set userId=?,userName=?,avatar=? ,sessionType=? ,msgType=?,"
                       "contentType=?,msgContent=?,creatTime=?,modifyTime=?,unreadMsg =?,institutionName=?,"
                       "institutionId=?,reserve=?,isHidden=? where autoID=?",
                       -1, &conversation, nullptr);
    for (int c = 0; c < kConversations; ++c) {
      // The last ten rows hold the newest message of each conversation: for c = 3 this is row 993,
      // and 993 % 10 = 3. This works only while kMessages is a multiple of kConversations.
      const RawRow& last = rows[kMessages - kConversations + c];
      sqlite3_bind_int(conversation, 1, 100 + c);
      for (int k = 2; k <= 3; ++k) sqlite3_bind_text(conversation, k, "", 0, SQLITE_STATIC);
      sqlite3_bind_int(conversation, 4, 0);
      sqlite3_bind_int(conversation, 5, 1001);
      sqlite3_bind_int(conversation, 6, 0);
      sqlite3_bind_text(conversation, 7, last.text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(conversation, 8, 1700000000);
      // 1700001000, one second after the newest message's time of 1700000999.
      sqlite3_bind_int64(conversation, 9, 1700000000 + kMessages);
      sqlite3_bind_int(conversation, 10, unread[c]);
      sqlite3_bind_text(conversation, 11, "", 0, SQLITE_STATIC);
      sqlite3_bind_int(conversation, 12, 0);
      sqlite3_bind_text(conversation, 13, "", 0, SQLITE_STATIC);
      sqlite3_bind_int(conversation, 14, 0);
      sqlite3_bind_int(conversation, 15, c + 1);
      sqlite3_step(conversation);
      sqlite3_reset(conversation);
    }
    sqlite3_finalize(conversation);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    for (auto* s : statements) sqlite3_finalize(s);
    for (auto* s : lookupStatements) sqlite3_finalize(s);
    // Closing the last connection to a WAL database normally runs a checkpoint, which is kept out
    // of the figure. The statements are finalized before this because sqlite3_close() refuses to
    // close while any are open.
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// 10,000 conversations, each with one message, some unread.
std::shared_ptr<SVChatDB> manyConversations() {
  static std::shared_ptr<SVChatDB> db;
  static std::string user;
  // The filled store is reused as long as its user is still the current one; after a switch to
  // another user it is built again.
  if (db && user == bench::chatUser()) return db;
  // Registered only on the first build, so a rebuild does not add a second release of the same
  // static pointer.
  if (!db) bench::atEnd([] { db.reset(); });
  db = bench::freshChatStore();
  user = bench::chatUser();
  std::vector<SVChatDB::Incoming> batch;
  for (int i = 0; i < 10000; ++i) {
    auto m = std::make_shared<MessageData>();
    m->msgID = "c-" + std::to_string(i);
    m->contentType = 0;
    m->msgContent = "last message of conversation " + std::to_string(i);
    // 7919 shares no factor with 10000, so the times are all different but out of insertion order:
    // i = 1 gives offset 7919, i = 2 gives 5838. Sorting by time therefore can't lean on the row
    // order.
    m->creatTime = 1700000000 + (i * 7919) % 10000;
    batch.push_back({m, i % 10 == 0 ? 1 : 0, 1000 + i, std::nullopt});
  }
  // Figures over a partly filled store would mean nothing, so the run ends here.
  if (!db->storeIncoming(batch).committed) std::abort();
  (void)db->executeUpdata("update t_session_history set isHidden=1 where autoID % 13 = 0");
  return db;
}

void BM_RecentListTop50Of10000(benchmark::State& state) {
  auto db = manyConversations();
  for (auto _ : state) {
    auto recent = db->getSessionHisByUIdAndSessType();
    if (!recent || recent->size() != 50) state.SkipWithError("not 50 conversations");
    // Keeps the compiler from dropping a result that nothing else uses.
    benchmark::DoNotOptimize(recent);
  }
}

void BM_UnreadTotalOf10000(benchmark::State& state) {
  auto db = manyConversations();
  for (auto _ : state) benchmark::DoNotOptimize(db->unreadTotal());
}

// All messages go to user 7 in one batch, so a single conversation holds the full 100,000. Filling
// happens before the loop and is not timed.
void BM_Latest20Of100000(benchmark::State& state) {
  auto db = bench::freshChatStore();
  std::vector<SVChatDB::Incoming> batch;
  for (int i = 0; i < 100000; ++i) {
    auto m = std::make_shared<MessageData>();
    m->msgID = "h-" + std::to_string(i);
    m->contentType = 0;
    m->msgContent = "history message " + std::to_string(i);
    m->chatMsgTextInfo.strContent = m->msgContent;
    // The text is set before objectToData() is called, so that the encoded content can include it.
    m->dMsgContentData = m->objectToData();
    m->creatTime = 1700000000 + i;
    batch.push_back({m, 0, 7, std::nullopt});
  }
  if (!db->storeIncoming(batch).committed) std::abort();
  // Looked up after the batch is committed, because the conversation only exists from then on.
  const int session = db->getSessionHisByUIdUserTypeToSeddionId(7, 0);
  for (auto _ : state) {
    auto page = db->queryLastMessageWithAutoID(0, session, 20);
    if (!page || page->size() != 20) state.SkipWithError("not 20 messages");
    benchmark::DoNotOptimize(page);
  }
}

// Runs twice, without and with names. The iteration count is fixed because the library would
// otherwise choose it from the timed part alone, while each iteration also carries a long untimed
// setup. Real time is used so that waiting for the pipeline counts.
BENCHMARK(BM_PipelineThousandReceivedOnDisk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->MeasureProcessCPUTime();
BENCHMARK(BM_RawSqliteThousandStoredOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->MeasureProcessCPUTime();
BENCHMARK(BM_RecentListTop50Of10000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
// Runs right after the recent list and so finds the store of manyConversations() still in place;
// the benchmark after it switches to a fresh store.
BENCHMARK(BM_UnreadTotalOf10000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Latest20Of100000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] {
    bench::freshHome("chat");
    // The provider asks for the chat user on every call instead of keeping a copy, so it follows a
    // change of user between rounds.
    CurrentUser::installProvider([] { return std::optional<std::string>(bench::chatUser()); });
    registerRelationsClasses();
    installChatStore();
  });
}
