/*
 * Keeps a user's relation lists in a SQLite file of their own and runs every statement on them.
 * createDatabaseWithUserId() must come first: it binds the file, which bindVersion() recreates
 * when the app's version has changed, and makes the tables. Work then goes through onConnection()
 * for single statements, inTransaction() for steps that must succeed whole, or performBatch() for
 * many steps in one commit. These share one working connection under the operate lock, and a
 * thread-local marker tells nested calls that their thread already holds both.
 */
#include "relations/list/SVListDB.h"

#include <algorithm>
#include <set>

#include "foundation/files/SafePathName.h"
#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/session/UserSession.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVUserDB.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/contact/ContactsData.h"
#include "relations/list/PersonRowWriter.h"
#include "relations/list/SVListDBRows.h"
#include "relations/model/RelationPinyin.h"
#include "relations/model/RelationValues.h"

using namespace listrows;

namespace {

// Statements the store's connection keeps prepared (its distinct statements
// number a few dozen).
constexpr size_t kListStatementCache = 64;
// Run at each binding; IF NOT EXISTS makes the repeats harmless.
constexpr const char* kListIndexSql =
    "CREATE INDEX IF NOT EXISTS t_user_info_list ON t_user_info (groupId, groupOrClassType)";

// This mutex and the hook below are function statics, so they exist at first use whatever order
// other files initialise in.
std::mutex& listFlagHookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& listFlagHook() {
  static std::function<void()> hook;
  return hook;
}

// The store whose batch the calling thread runs, if any.
thread_local const SVListDB* tlsListBatchStore = nullptr;

const ModelQueryBuilder::Options& listBuilderOptions() {
  static const ModelQueryBuilder::Options options{
      {"updateType", "__className"},
      // "duties" (an array) and any other structured value go in as compact JSON text.
      [](const std::string&, const rt::Json& value) {
        return value.is_array() || value.is_object() ? rt::Json(rt::toJsonText(value)) : value;
      }};
  return options;
}


// The row model class of a list class.
SVTableModelClass rowClassOfList(const SVModels& list) {
  const std::string name = list.className();
  if (name == "SVFriendModels") return svMakeTableModel<SVFriendModel>;
  if (name == "SVModelGroupInfos") return svMakeTableModel<SVModelGroupInfo>;
  if (name == "SVModelClassInfos") return svMakeTableModel<SVModelClassInfo>;
  if (name == "SVModelDiscussInfos") return svMakeTableModel<SVModelDiscussInfo>;
  if (name == "SVDiscussionMembers") return svMakeTableModel<SVDiscussionMember>;
  if (name == "SVModelPublics") return svMakeTableModel<SVModelPublic>;
  // A list of another class has no table here, and operatorObjectsWithObjeccts() refuses it.
  return nullptr;
}

// Creates, inserts and deletes read only the class's statement from the
// model they are given: one model per class and thread serves every row.
template <typename T>
std::shared_ptr<SVTableModel> listWriter() {
  thread_local const std::shared_ptr<SVTableModel> probe = svMakeTableModel<T>();
  return probe;
}

SVTableModelClass listWriterOf(SVTableModelClass modelClass) {
  if (modelClass == svMakeTableModel<SVFriendModel>) return listWriter<SVFriendModel>;
  if (modelClass == svMakeTableModel<SVModelGroupInfo>) return listWriter<SVModelGroupInfo>;
  if (modelClass == svMakeTableModel<SVModelClassInfo>) return listWriter<SVModelClassInfo>;
  if (modelClass == svMakeTableModel<SVModelDiscussInfo>) return listWriter<SVModelDiscussInfo>;
  if (modelClass == svMakeTableModel<SVDiscussionMember>) return listWriter<SVDiscussionMember>;
  if (modelClass == svMakeTableModel<SVModelPublic>) return listWriter<SVModelPublic>;
  // A class without a shared model is passed through unchanged.
  return modelClass;
}

}  // namespace

std::shared_ptr<SVListDB> SVListDB::shareListDB() { return SharedInstance<SVListDB>::get(); }

// User 42 gets "userList_42.sqlite". The id goes into the name as it is, which is why
// createDatabaseWithUserId() checks it first.
std::string SVListDB::fileNameWithUserId(const std::string& userId) { return "userList_" + userId + ".sqlite"; }

// A later hook replaces the earlier one. bindVersion() calls it after recreating a file, provided
// there is a user record.
void SVListDB::setRelationFetchFlagHook(std::function<void()> clearFlag) {
  std::lock_guard lock(listFlagHookMutex());
  listFlagHook() = std::move(clearFlag);
}

bool SVListDB::createDatabaseWithUserId(const std::string& userId) {
  // The id becomes part of a path, so one that is not a safe segment is refused before any folder
  // or file is touched.
  if (!SafePathName::isSafeSegment(userId)) return false;
  const std::filesystem::path folder = directory().value_or(storeFolder(userId));
  if (!ensureFolder(folder)) return false;
  const std::filesystem::path path = folder / fileNameWithUserId(userId);
  // The id and path are recorded only after the file is bound, so a failed binding changes
  // neither.
  if (!bindVersion(path)) return false;
  setUserID(userId);
  setDatabasePath(path);
  // The tables have to exist before the index below, which names t_user_info. A failed create is
  // not reported and does not fail the binding.
  for (SVTableModelClass modelClass :
       {svMakeTableModel<SVFriendModel>, svMakeTableModel<SVModelClassInfo>, svMakeTableModel<SVModelGroupInfo>,
        svMakeTableModel<SVModelDiscussInfo>, svMakeTableModel<SVDiscussionMember>, svMakeTableModel<SVModelPublic>}) {
    (void)queryModelWithModelClass(modelClass, kQueryCreate, rt::Json::object(), false);
  }
  // Lists are read, replaced and deleted by their id and type; without an
  // index each of those scans every person of every list. The tables stay
  // as they are.
  (void)withOpenConnection(operateLock(), db(), false, [](SQLiteConnection& connection) {
    return connection.executeUpdate(kListIndexSql);
  });
  relations::preparePinyinInBackground();
  // The contacts tab's lists are read ahead, off the caller's thread.
  if (this == shareListDB().get()) {
    if (auto session = UserSession::current(); session && session->userId() == userId) {
      session->component<relations::ContactsData>().prepare();
    }
  }
  return true;
}

bool SVListDB::openForWork(SQLiteConnection& connection) {
  if (connection.isOpen()) return true;  // kept open, already set up
  // The synchronous setting belongs to the connection and is lost when it closes, so it is made
  // again after each real open. WAL mode is recorded in the file, so bindVersion() sets it once
  // per binding.
  return connection.open() && connection.executeStatements("PRAGMA synchronous=NORMAL");
}

// Compares the store, not just the presence of a batch: a thread running a batch on one SVListDB
// still takes the lock for another.
bool SVListDB::inBatchOnThisThread() const { return tlsListBatchStore == this; }

void SVListDB::releaseUser() {
  {
    // The lock is held only while the connections close, and is let go before the base class
    // releases the user.
    std::lock_guard guard(operateLock());
    closeKeptConnections();
  }
  OwnConnectionDB::releaseUser();
}

std::optional<SQLiteConnection::ChangeStamp> SVListDB::changeStamp() {
  if (inBatchOnThisThread()) return std::nullopt;  // its writes are not committed yet
  auto connection = db();
  std::lock_guard guard(operateLock());
  // Only a kept connection is open between operations; one that is opened
  // for each operation starts afresh every time.
  if (!connection || !connection->isOpen()) return std::nullopt;
  return connection->changeStamp();
}

// Returns false without touching the database when the class is null or its model has no create
// statement.
bool SVListDB::createTableWithClass(SVTableModelClass modelClass) {
  auto model = modelClass ? modelClass() : nullptr;
  auto sql = model ? model->sqlForCreateTable() : std::nullopt;
  if (!sql || sql->empty()) return false;
  return withOpenConnection(operateLock(), db(), false,
                            [&](SQLiteConnection& connection) { return connection.executeUpdate(*sql); });
}

// The caller must hold the operate lock, as releaseUser() and bindVersion() do.
void SVListDB::closeKeptConnections() {
  if (keeper_) keeper_->close();
  keeper_.reset();
  // The working connection stays open between operations; a file about to be
  // replaced or left must not keep a handle (its last close would checkpoint
  // into, or remove, the log files of whatever file takes the path next).
  if (auto connection = db()) {
    // Has to come before close(), which otherwise would leave a kept connection open.
    connection->setKeepsOpen(false);
    connection->close();
  }
}

// Returns false when the file cannot be opened, removed or set up. On success the file carries the
// current version and the working connection is in place.
bool SVListDB::bindVersion(const std::filesystem::path& path) {
  const std::string version = rt::Bundle::main().version();
  bool wiped = false;
  {
    std::lock_guard guard(operateLock());
    // The old connections go first, since the same path may be removed below.
    closeKeptConnections();
    auto connection = SQLiteConnection::connectionWithPath(path);
    if (!connection->open()) return false;
    std::optional<std::string> stored;
    if (connection->tableExists("t_database_version")) {
      auto rows = connection->executeQuery("select version from t_database_version");
      while (rows && rows->next()) stored = rows->stringForColumn("version");
    }
    // A new file has no stored version, so it differs as well and takes the same path as an
    // outdated one, including the resets at the end.
    if (stored != version) {
      connection->close();
      std::error_code error;
      std::filesystem::remove(path, error);
      if (error) return false;
      // SQLite's side files must go along with the database: a log left behind could be applied to
      // the new file that takes the same name.
      for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path.string() + suffix, error);
      }
      connection = SQLiteConnection::connectionWithPath(path);
      if (!connection->open()) return false;
      wiped = true;
    }
    // The version goes in last, so a file whose setup broke off earlier does not pass as current
    // at the next binding.
    const bool ok =
        connection->executeStatements("PRAGMA journal_mode=WAL") &&
        connection->executeUpdate("CREATE TABLE IF NOT EXISTS t_database_version (version varchar primary key NOT NULL)") &&
        connection->executeUpdate("INSERT OR REPLACE INTO t_database_version (version) values(?)", {version});
    connection->close();
    if (!ok) {
      setDb(connection);
      return false;
    }
    // The store works on this file until the next binding: it stays open
    // (SQLite reads the schema once) and keeps its statements prepared.
    connection->setKeepsOpen(true);
    connection->setStatementCacheCapacity(kListStatementCache);
    connection->setOwnerSerialises(true);  // every use runs under the store's lock
    setDb(connection);
    // A read makes the idle connection join the log, so the others' closes
    // do not find themselves last and checkpoint.
    keeper_ = SQLiteConnection::connectionWithPath(path);
    // The keeper only spares checkpoints, so the binding succeeds without it.
    if (!keeper_->open() || !keeper_->executeStatements("SELECT count(*) FROM t_database_version")) keeper_.reset();
  }
  // Runs after the block above has released the operate lock, so neither the hook nor the user
  // store is called under it.
  if (wiped) {
    auto userDB = SVUserDB::sharedInstance();
    if (auto record = userDB->getUserInfo()) {
      std::function<void()> clearFlag;
      {
        std::lock_guard lock(listFlagHookMutex());
        // The hook is copied under its mutex and called outside it, so a hook that sets a new hook
        // does not lock itself out.
        clearFlag = listFlagHook();
      }
      if (clearFlag) clearFlag();
      // The lists are gone with the old file, so the record's next_time goes back to 0.
      record->next_time = 0;
      (void)userDB->insertUserInfo(record);
    }
    const auto desk = rt::Home::shared().documents() / "Deskdb";
    std::error_code error;
    std::filesystem::remove_all(desk, error);
  }
  return true;
}

// Needs an open connection and, unless a batch runs, the operate lock; it takes neither itself.
// Updates are built here from a filled model, and the other query types go to the shared builder.
ModelQueryResult SVListDB::runOnOpen(SQLiteConnection& connection, SVTableModelClass modelClass, int queryType,
                                       const rt::Json& params) {
  if (queryType != kQueryUpdate) {
    // Selects keep their own class because their models are handed to the caller, so the thread's
    // shared one will not do.
    if (queryType != kQuerySelect) modelClass = listWriterOf(modelClass);
    return ModelQueryBuilder::run(connection, modelClass, queryType, params, listBuilderOptions());
  }
  auto model = modelClass ? modelClass() : nullptr;
  if (!model) return ModelQueryResult::flag(false);
  model->initWithDictionary(params);
  auto sql = model->getSqlWithQueryType(kQueryUpdate);
  if (!sql) return ModelQueryResult::flag(false);
  rt::Json bound = rt::Json::object();
  const rt::Json values = model->toDictionary();
  for (const auto& [key, value] : values.items()) {
    // The same conversion the builder is given, so an updated array is stored as the same kind of
    // JSON text as an inserted one.
    bound[key] = listBuilderOptions().convert(key, value);
  }
  return ModelQueryResult::flag(connection.executeUpdateWithParameterDictionary(*sql, bound));
}

ModelQueryResult SVListDB::queryModelWithModelClass(SVTableModelClass modelClass, int queryType,
                                                      const rt::Json& params, bool isBatch) {
  // A query type outside the known range gets nil before the connection is touched.
  if (queryType < 0 || queryType > kQueryUpdate) return ModelQueryResult::nil();
  // Stays nil if no connection can be had, which select() reports as nullopt.
  ModelQueryResult result = ModelQueryResult::nil();
  (void)onConnection(isBatch, [&](SQLiteConnection& connection) {
    result = runOnOpen(connection, modelClass, queryType, params);
  });
  return result;
}

// Returns whether the body ran, not whether its statement succeeded; the body has to carry its own
// result out.
bool SVListDB::onConnection(bool inBatch, const std::function<void(SQLiteConnection&)>& body) {
  auto connection = db();
  // Inside a batch the lock is already held and the transaction is open, so the body runs directly
  // and the connection is not closed after it. A caller passing inBatch must itself have opened
  // the connection.
  if (inBatch || inBatchOnThisThread()) {
    if (!connection || !connection->isOpen()) return false;
    body(*connection);
    return true;
  }
  std::lock_guard guard(operateLock());
  if (!connection || !openForWork(*connection)) return false;
  body(*connection);
  // On a connection set to stay open this ends the use without closing the file.
  connection->close();
  return true;
}

bool SVListDB::inTransaction(const std::function<bool(SQLiteConnection&)>& body) {
  auto connection = db();
  // SQLite cannot begin a transaction inside another, so a step within a batch uses a savepoint. A
  // step that fails is undone alone and the batch's earlier steps remain.
  if (inBatchOnThisThread()) {
    if (!connection || !connection->executeStatements("SAVEPOINT relation_step")) return false;
    const bool ok = body(*connection);
    // ROLLBACK TO undoes the changes but leaves the savepoint standing, so the RELEASE after it is
    // needed in both cases.
    if (!ok) (void)connection->executeStatements("ROLLBACK TO relation_step");
    (void)connection->executeStatements("RELEASE relation_step");
    return ok;
  }
  std::lock_guard guard(operateLock());
  if (!connection || !openForWork(*connection)) return false;
  bool ok = connection->beginTransaction();
  if (ok) ok = body(*connection);
  // When the body fails, a rollback is tried only if a transaction is still open, because SQLite
  // ends one by itself on some errors.
  if (ok) {
    ok = connection->commit();
  } else if (connection->inTransaction()) {
    (void)connection->rollback();
  }
  connection->close();
  return ok;
}

bool SVListDB::performBatch(const std::function<void()>& work) {
  // A batch within a batch joins the outer one: nothing is committed here, and true means only
  // that the work ran.
  if (inBatchOnThisThread()) {
    work();
    return true;
  }
  auto connection = db();
  std::lock_guard guard(operateLock());
  if (!connection || !openForWork(*connection) || !connection->beginTransaction()) {
    if (connection) connection->close();
    return false;
  }
  // The marker is cleared by a destructor so that it also goes when the work throws; otherwise
  // later calls on this thread would skip the lock.
  struct BatchScope {
    explicit BatchScope(const SVListDB* store) { tlsListBatchStore = store; }
    ~BatchScope() { tlsListBatchStore = nullptr; }
  };
  {
    BatchScope scope(this);
    work();
  }
  // The work returns nothing, so it cannot call the batch off: what it wrote is committed, except
  // for steps that inTransaction() has undone.
  bool ok = connection->commit();
  if (!ok && connection->inTransaction()) (void)connection->rollback();
  connection->close();
  return ok;
}

// All or nothing: if the third of five rows fails, the first two are undone as well. An empty
// list, an unknown list class or another operation returns false before any transaction starts.
bool SVListDB::operatorObjectsWithObjeccts(const std::shared_ptr<SVModels>& list, int operation) {
  if (listIsEmpty(list)) return false;
  SVTableModelClass modelClass = rowClassOfList(*list);
  if (!modelClass) return false;
  if (operation != kQueryInsert && operation != kQueryDelete && operation != kQueryUpdate) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : list->items()) {
      auto row = std::dynamic_pointer_cast<RelationRowModel>(item);
      if (!row) return false;
      // An insert takes the row's storage values, a delete only its key, and an update the full
      // dictionary.
      const rt::Json params = operation == kQueryInsert   ? row->storageDictionary()
                              : operation == kQueryDelete ? row->keyDictionary()
                                                          : row->toDictionary();
      if (!runOnOpen(connection, modelClass, operation, params).boolValue()) return false;
    }
    return true;
  });
}

std::optional<SVListDB::TableModels> SVListDB::select(SVTableModelClass modelClass, const rt::Json& params) {
  auto result = queryModelWithModelClass(modelClass, kQuerySelect, params, false);
  // Nil means the query could not run and becomes nullopt; a query that finds no rows is a
  // different answer, an empty list.
  if (result.isNil) return std::nullopt;
  return std::move(result.models);
}

// Runs whichever query type it is given, not updates alone, and reduces the result to success or
// failure.
bool SVListDB::update(SVTableModelClass modelClass, int queryType, const rt::Json& params) {
  return queryModelWithModelClass(modelClass, queryType, params, false).boolValue();
}
