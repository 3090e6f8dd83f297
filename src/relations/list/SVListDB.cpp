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
#include "relations/model/RelationPinyin.h"
#include "relations/model/RelationValues.h"

namespace {

// Statements the store's connection keeps prepared (its distinct statements
// number a few dozen).
constexpr size_t kListStatementCache = 64;
constexpr const char* kListIndexSql =
    "CREATE INDEX IF NOT EXISTS t_user_info_list ON t_user_info (groupId, groupOrClassType)";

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

template <typename List>
std::shared_ptr<List> listOf(const std::vector<std::shared_ptr<SVTableModel>>& models) {
  auto list = SVModel::make<List>();
  for (const auto& model : models) list->items().push_back(model);
  return list;
}

template <typename Model>
std::shared_ptr<Model> lastOf(const std::optional<std::vector<std::shared_ptr<SVTableModel>>>& models) {
  if (!models || models->empty()) return nullptr;
  return std::dynamic_pointer_cast<Model>(models->back());
}

template <typename Model>
std::shared_ptr<Model> firstOf(const std::optional<std::vector<std::shared_ptr<SVTableModel>>>& models) {
  if (!models || models->empty()) return nullptr;
  return std::dynamic_pointer_cast<Model>(models->front());
}

bool listIsEmpty(const std::shared_ptr<SVModels>& list) { return !list || list->count() == 0; }

// The row model class of a list class.
SVTableModelClass rowClassOfList(const SVModels& list) {
  const std::string name = list.className();
  if (name == "SVFriendModels") return svMakeTableModel<SVFriendModel>;
  if (name == "SVModelGroupInfos") return svMakeTableModel<SVModelGroupInfo>;
  if (name == "SVModelClassInfos") return svMakeTableModel<SVModelClassInfo>;
  if (name == "SVModelDiscussInfos") return svMakeTableModel<SVModelDiscussInfo>;
  if (name == "SVDiscussionMembers") return svMakeTableModel<SVDiscussionMember>;
  if (name == "SVModelPublics") return svMakeTableModel<SVModelPublic>;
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
  return modelClass;
}

}  // namespace

std::shared_ptr<SVListDB> SVListDB::shareListDB() { return SharedInstance<SVListDB>::get(); }

std::string SVListDB::fileNameWithUserId(const std::string& userId) { return "userList_" + userId + ".sqlite"; }

void SVListDB::setRelationFetchFlagHook(std::function<void()> clearFlag) {
  std::lock_guard lock(listFlagHookMutex());
  listFlagHook() = std::move(clearFlag);
}

bool SVListDB::createDatabaseWithUserId(const std::string& userId) {
  if (!SafePathName::isSafeSegment(userId)) return false;
  const std::filesystem::path folder = directory().value_or(storeFolder(userId));
  if (!ensureFolder(folder)) return false;
  const std::filesystem::path path = folder / fileNameWithUserId(userId);
  if (!bindVersion(path)) return false;
  setUserID(userId);
  setDatabasePath(path);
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
  return connection.open() && connection.executeStatements("PRAGMA synchronous=NORMAL");
}

bool SVListDB::inBatchOnThisThread() const { return tlsListBatchStore == this; }

void SVListDB::releaseUser() {
  {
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

bool SVListDB::createTableWithClass(SVTableModelClass modelClass) {
  auto model = modelClass ? modelClass() : nullptr;
  auto sql = model ? model->sqlForCreateTable() : std::nullopt;
  if (!sql || sql->empty()) return false;
  return withOpenConnection(operateLock(), db(), false,
                            [&](SQLiteConnection& connection) { return connection.executeUpdate(*sql); });
}

void SVListDB::closeKeptConnections() {
  if (keeper_) keeper_->close();
  keeper_.reset();
  // The working connection stays open between operations; a file about to be
  // replaced or left must not keep a handle (its last close would checkpoint
  // into, or remove, the log files of whatever file takes the path next).
  if (auto connection = db()) {
    connection->setKeepsOpen(false);
    connection->close();
  }
}

bool SVListDB::bindVersion(const std::filesystem::path& path) {
  const std::string version = rt::Bundle::main().version();
  bool wiped = false;
  {
    std::lock_guard guard(operateLock());
    closeKeptConnections();
    auto connection = SQLiteConnection::connectionWithPath(path);
    if (!connection->open()) return false;
    std::optional<std::string> stored;
    if (connection->tableExists("t_database_version")) {
      auto rows = connection->executeQuery("select version from t_database_version");
      while (rows && rows->next()) stored = rows->stringForColumn("version");
    }
    if (stored != version) {
      connection->close();
      std::error_code error;
      std::filesystem::remove(path, error);
      if (error) return false;
      for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path.string() + suffix, error);
      }
      connection = SQLiteConnection::connectionWithPath(path);
      if (!connection->open()) return false;
      wiped = true;
    }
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
    if (!keeper_->open() || !keeper_->executeStatements("SELECT count(*) FROM t_database_version")) keeper_.reset();
  }
  if (wiped) {
    auto userDB = SVUserDB::sharedInstance();
    if (auto record = userDB->getUserInfo()) {
      std::function<void()> clearFlag;
      {
        std::lock_guard lock(listFlagHookMutex());
        clearFlag = listFlagHook();
      }
      if (clearFlag) clearFlag();
      record->next_time = 0;
      (void)userDB->insertUserInfo(record);
    }
    const auto desk = rt::Home::shared().documents() / "Deskdb";
    std::error_code error;
    std::filesystem::remove_all(desk, error);
  }
  return true;
}

ModelQueryResult SVListDB::runOnOpen(SQLiteConnection& connection, SVTableModelClass modelClass, int queryType,
                                       const rt::Json& params) {
  if (queryType != kQueryUpdate) {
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
    bound[key] = listBuilderOptions().convert(key, value);
  }
  return ModelQueryResult::flag(connection.executeUpdateWithParameterDictionary(*sql, bound));
}

ModelQueryResult SVListDB::queryModelWithModelClass(SVTableModelClass modelClass, int queryType,
                                                      const rt::Json& params, bool isBatch) {
  if (queryType < 0 || queryType > kQueryUpdate) return ModelQueryResult::nil();
  auto connection = db();
  if (isBatch || inBatchOnThisThread()) {
    if (!connection || !connection->isOpen()) return ModelQueryResult::nil();
    return runOnOpen(*connection, modelClass, queryType, params);
  }
  std::lock_guard guard(operateLock());
  if (!connection || !openForWork(*connection)) return ModelQueryResult::nil();
  ModelQueryResult result = runOnOpen(*connection, modelClass, queryType, params);
  connection->close();
  return result;
}

bool SVListDB::inTransaction(const std::function<bool(SQLiteConnection&)>& body) {
  auto connection = db();
  if (inBatchOnThisThread()) {
    if (!connection || !connection->executeStatements("SAVEPOINT relation_step")) return false;
    const bool ok = body(*connection);
    if (!ok) (void)connection->executeStatements("ROLLBACK TO relation_step");
    (void)connection->executeStatements("RELEASE relation_step");
    return ok;
  }
  std::lock_guard guard(operateLock());
  if (!connection || !openForWork(*connection)) return false;
  bool ok = connection->beginTransaction();
  if (ok) ok = body(*connection);
  if (ok) {
    ok = connection->commit();
  } else if (connection->inTransaction()) {
    (void)connection->rollback();
  }
  connection->close();
  return ok;
}

bool SVListDB::performBatch(const std::function<void()>& work) {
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
  struct BatchScope {
    explicit BatchScope(const SVListDB* store) { tlsListBatchStore = store; }
    ~BatchScope() { tlsListBatchStore = nullptr; }
  };
  {
    BatchScope scope(this);
    work();
  }
  bool ok = connection->commit();
  if (!ok && connection->inTransaction()) (void)connection->rollback();
  connection->close();
  return ok;
}

bool SVListDB::operatorObjectsWithObjeccts(const std::shared_ptr<SVModels>& list, int operation) {
  if (listIsEmpty(list)) return false;
  SVTableModelClass modelClass = rowClassOfList(*list);
  if (!modelClass) return false;
  if (operation != kQueryInsert && operation != kQueryDelete && operation != kQueryUpdate) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : list->items()) {
      auto row = std::dynamic_pointer_cast<RelationRowModel>(item);
      if (!row) return false;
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
  if (result.isNil) return std::nullopt;
  return std::move(result.models);
}

bool SVListDB::update(SVTableModelClass modelClass, int queryType, const rt::Json& params) {
  return queryModelWithModelClass(modelClass, queryType, params, false).boolValue();
}

// ---- t_user_info

namespace {
constexpr auto kListFriendClass = svMakeTableModel<SVFriendModel>;
constexpr auto kListGroupClass = svMakeTableModel<SVModelGroupInfo>;
constexpr auto kListClassClass = svMakeTableModel<SVModelClassInfo>;
constexpr auto kListDiscussClass = svMakeTableModel<SVModelDiscussInfo>;
constexpr auto kListMemberClass = svMakeTableModel<SVDiscussionMember>;
constexpr auto kListPublicClass = svMakeTableModel<SVModelPublic>;
}  // namespace

bool SVListDB::isFriendWithUserID(const std::string& userId) {
  if (userId.empty()) return false;
  auto rows = select(kListFriendClass, {{"userId", userId}, {"groupId", SVFriendModel::kFriendsList}});
  return rows && !rows->empty();
}

bool SVListDB::isFamilyWithUserID(const std::string& userId) {
  if (userId.empty()) return false;
  auto rows = select(kListFriendClass, {{"userId", userId}, {"groupId", SVFriendModel::kFamilyList}});
  return rows && !rows->empty();
}

std::shared_ptr<SVFriendModel> SVListDB::queryFriendWithFriendId(const std::string& userId) {
  if (userId.empty()) return nullptr;
  for (const char* list : {SVFriendModel::kFriendsList, SVFriendModel::kFamilyList}) {
    if (auto row = firstOf<SVFriendModel>(select(kListFriendClass, {{"userId", userId}, {"groupId", list}}))) return row;
  }
  return firstOf<SVFriendModel>(select(kListFriendClass, {{"userId", userId}}));
}

std::shared_ptr<SVFriendModels> SVListDB::queryFriendsWithFriendId(const std::string& userId) {
  if (userId.empty()) return nullptr;
  auto rows = select(kListFriendClass, {{"userId", userId}});
  return listOf<SVFriendModels>(rows.value_or(TableModels{}));
}

std::shared_ptr<SVFriendModel> SVListDB::queryFriendWithFriendId(const std::string& userId, const std::string& groupId,
                                                                 int groupOrClassType) {
  if (userId.empty() || groupId.empty()) return nullptr;
  return lastOf<SVFriendModel>(select(
      kListFriendClass, {{"userId", userId}, {"groupId", groupId}, {"groupOrClassType", std::to_string(groupOrClassType)}}));
}

std::shared_ptr<SVFriendModels> SVListDB::queryFriendsByGroupId(const std::string& groupId, int type) {
  if (groupId.empty()) return nullptr;
  auto rows = select(kListFriendClass, {{"groupId", groupId}, {"groupOrClassType", type}});
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVFriendModels>(*rows);
}

std::shared_ptr<SVFriendModels> SVListDB::queryUserWithTypes(const std::vector<int>& listIds) {
  auto list = SVModel::make<SVFriendModels>();
  for (int id : listIds) {
    if (id == 0) break;
    if (auto rows = queryFriendsByGroupId(std::to_string(id), 0)) {
      for (const auto& item : rows->items()) list->items().push_back(item);
    }
  }
  return list;
}

std::shared_ptr<SVFriendModels> SVListDB::queryParentOrSon(int type) {
  std::vector<int> roles;
  if (type == 1) roles = {103, 104};
  else if (type == 2) roles = {105, 106};
  else return nullptr;
  auto list = SVModel::make<SVFriendModels>();
  for (int role : roles) {
    auto rows = select(kListFriendClass, {{"groupId", SVFriendModel::kFamilyList}, {"relationRole", role}});
    if (rows) list->items().insert(list->items().end(), rows->begin(), rows->end());
  }
  return list;
}

std::shared_ptr<SVFriendModels> SVListDB::getAllUserInfo() {
  auto rows = select(kListFriendClass, rt::Json::object());
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVFriendModels>(*rows);
}

bool SVListDB::insertFriendWithFriend(const std::shared_ptr<SVFriendModel>& model) {
  return model && update(kListFriendClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertFriendsWithFriends(const std::shared_ptr<SVFriendModels>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteFriendsWithFriends(const std::shared_ptr<SVFriendModels>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryDelete);
}

bool SVListDB::deleteUser(const std::shared_ptr<SVFriendModel>& model) {
  return model && deleteUserWithUserId(relations::textOf(model->userId), relations::textOf(model->groupId));
}

bool SVListDB::deleteUserWithUserId(const std::string& userId, const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return false;
  return update(kListFriendClass, kQueryDelete, {{"userId", userId}, {"groupId", groupId}});
}

bool SVListDB::deleteFriendWithFriendId(const std::string& userId) {
  return deleteUserWithUserId(userId, SVFriendModel::kFriendsList);
}

bool SVListDB::deleteAllFriend() { return update(kListFriendClass, kQueryDelete, {{"groupId", SVFriendModel::kFriendsList}}); }

bool SVListDB::deleteAllFamily() { return update(kListFriendClass, kQueryDelete, {{"groupId", SVFriendModel::kFamilyList}}); }

bool SVListDB::deleteUserWithClassId(const std::string& classId) {
  if (classId.empty()) return false;
  return update(kListFriendClass, kQueryDelete, {{"groupId", classId}, {"groupOrClassType", 4}});
}

bool SVListDB::deleteUserWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListFriendClass, kQueryDelete, {{"groupId", groupId}, {"groupOrClassType", 1}});
}

bool SVListDB::bindFriendWithFriendId(const std::string& userId) {
  auto row = queryFriendWithFriendId(userId, SVFriendModel::kFamilyList, 0);
  if (!row) return false;
  return bindFriendWithFriend(row);
}

bool SVListDB::bindFriendWithFriend(const std::shared_ptr<SVFriendModel>& model) {
  if (!model) return false;
  model->groupOrClassType = kBoundFamilyType;
  return insertFriendWithFriend(model);
}

bool SVListDB::unBindFriendWithFriendId(const std::string& userId) {
  if (userId.empty()) return false;
  return update(kListFriendClass, kQueryDelete, {{"userId", userId}, {"groupOrClassType", kBoundFamilyType}});
}

bool SVListDB::insertGroupMembersWithMembers(const std::shared_ptr<SVFriendModels>& models) {
  return insertFriendsWithFriends(models);
}

bool SVListDB::insertClassMembersWithMembers(const std::shared_ptr<SVFriendModels>& models) {
  return insertFriendsWithFriends(models);
}

bool SVListDB::replaceListWithFriends(const std::string& listId, const std::shared_ptr<SVFriendModels>& models) {
  if (listId.empty()) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    std::set<std::string> bound;
    auto rows = connection.executeQuery("SELECT userId FROM t_user_info where groupId = ? and groupOrClassType = ?",
                                        {listId, kBoundFamilyType});
    if (!rows) return false;
    while (rows->next()) bound.insert(rows->stringForColumn("userId").value_or(""));
    if (!runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", listId}}).boolValue()) return false;
    if (!models) return true;
    PersonRowWriter writer(connection);
    for (const auto& item : models->items()) {
      auto row = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (!row) return false;
      if (!bound.empty() && bound.count(relations::textOf(row->userId))) row->groupOrClassType = kBoundFamilyType;
      if (!writer.write(*row)) return false;
    }
    return true;
  });
}

bool SVListDB::replaceMembersOfList(const std::string& listId, int type, const std::shared_ptr<SVFriendModels>& models) {
  if (listId.empty()) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    if (!runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", listId}, {"groupOrClassType", type}}).boolValue()) {
      return false;
    }
    if (!models) return true;
    PersonRowWriter writer(connection);
    for (const auto& item : models->items()) {
      auto row = std::dynamic_pointer_cast<SVFriendModel>(item);
      if (!row || !writer.write(*row)) return false;
    }
    return true;
  });
}

// ---- t_group_info

std::shared_ptr<SVModelGroupInfo> SVListDB::queryGroupInfoByGroupId(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  return lastOf<SVModelGroupInfo>(select(kListGroupClass, {{"groupId", groupId}}));
}

std::shared_ptr<SVModelGroupInfos> SVListDB::getAllGroupInfos() {
  auto rows = select(kListGroupClass, rt::Json::object());
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVModelGroupInfos>(*rows);
}

bool SVListDB::insertGroupInfoWithGroupInfo(const std::shared_ptr<SVModelGroupInfo>& model) {
  return model && update(kListGroupClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertGroupInfosWithGroupInfos(const std::shared_ptr<SVModelGroupInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteGroupInfowithGroupInfo(const std::shared_ptr<SVModelGroupInfo>& model) {
  return model && deleteGroupInfowithGroupID(relations::textOf(model->groupId));
}

bool SVListDB::deleteGroupInfowithGroupID(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListGroupClass, kQueryDelete, {{"groupId", groupId}});
}

bool SVListDB::deleteGroupInfosWithGroupInfos(const std::shared_ptr<SVModelGroupInfos>& models) {
  if (listIsEmpty(models)) return true;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : models->items()) {
      auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
      if (!group) return false;
      const rt::Json id = group->groupId.value_or(nullptr);
      if (!runOnOpen(connection, kListGroupClass, kQueryDelete, {{"groupId", id}}).boolValue() ||
          !runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", id}, {"groupOrClassType", 1}}).boolValue()) {
        return false;
      }
    }
    return true;
  });
}

bool SVListDB::deleteOldGroupInfoWithNewGroupInfo(const std::shared_ptr<SVModelGroupInfos>& models) {
  auto stored = getAllGroupInfos();
  if (!stored) return true;
  std::set<std::string> keep;
  if (models) {
    for (const auto& item : models->items()) {
      if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item)) keep.insert(relations::textOf(group->groupId));
    }
  }
  auto gone = SVModel::make<SVModelGroupInfos>();
  for (const auto& item : stored->items()) {
    auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
    if (group && !keep.count(relations::textOf(group->groupId))) gone->items().push_back(group);
  }
  return deleteGroupInfosWithGroupInfos(gone);
}

// ---- t_class_info

std::shared_ptr<SVModelClassInfo> SVListDB::queryClassInfoByClassId(const std::string& classId) {
  if (classId.empty()) return nullptr;
  return lastOf<SVModelClassInfo>(select(kListClassClass, {{"classId", classId}}));
}

namespace {

std::shared_ptr<SVModelClassInfos> listClassesOfTypes(
    std::initializer_list<int> types,
    const std::function<std::optional<std::vector<std::shared_ptr<SVTableModel>>>(int)>& selectType) {
  auto list = SVModel::make<SVModelClassInfos>();
  for (int type : types) {
    if (auto rows = selectType(type)) list->items().insert(list->items().end(), rows->begin(), rows->end());
  }
  return list;
}

}  // namespace

std::shared_ptr<SVModelClassInfos> SVListDB::getAllClassInfos() {
  return listClassesOfTypes({1, 3, 2}, [this](int type) { return select(kListClassClass, {{"classType", type}}); });
}

std::shared_ptr<SVModelClassInfos> SVListDB::getAllHasAuthorityClassInfos() {
  return listClassesOfTypes({5, 3, 2}, [this](int type) { return select(kListClassClass, {{"classType", type}}); });
}

std::shared_ptr<SVModelClassInfos> SVListDB::getAllSchoolClassInfos() {
  return listClassesOfTypes({5}, [this](int type) { return select(kListClassClass, {{"classType", type}}); });
}

bool SVListDB::insertClassInfoWithClassInfo(const std::shared_ptr<SVModelClassInfo>& model) {
  return model && update(kListClassClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertClassInfosWithClassInfos(const std::shared_ptr<SVModelClassInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteClassInfoWithClassInfo(const std::shared_ptr<SVModelClassInfo>& model) {
  return model && deleteClassInfoWithClassInfoId(relations::textOf(model->classId));
}

bool SVListDB::deleteClassInfoWithClassInfoId(const std::string& classId) {
  if (classId.empty()) return false;
  return update(kListClassClass, kQueryDelete, {{"classId", classId}});
}

bool SVListDB::deleteClassInfosWithClassInfoIds(const std::vector<std::string>& classIds) {
  if (classIds.empty()) return true;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& id : classIds) {
      if (id.empty() || !runOnOpen(connection, kListClassClass, kQueryDelete, {{"classId", id}}).boolValue()) return false;
    }
    return true;
  });
}

bool SVListDB::deleteClassInfosWithClassInfos(const std::shared_ptr<SVModelClassInfos>& models) {
  if (listIsEmpty(models)) return true;
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : models->items()) {
      auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item);
      if (!info) return false;
      const rt::Json id = info->classId.value_or(nullptr);
      if (!runOnOpen(connection, kListClassClass, kQueryDelete, {{"classId", id}}).boolValue() ||
          !runOnOpen(connection, kListFriendClass, kQueryDelete, {{"groupId", id}, {"groupOrClassType", 4}}).boolValue()) {
        return false;
      }
    }
    return true;
  });
}

bool SVListDB::deleteOldClassInfoWithNewClassInfo(const std::shared_ptr<SVModelClassInfos>& models) {
  auto stored = getAllClassInfos();
  if (listIsEmpty(stored)) return true;
  std::set<std::string> keep;
  if (models) {
    for (const auto& item : models->items()) {
      if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item)) keep.insert(relations::textOf(info->classId));
    }
  }
  auto gone = SVModel::make<SVModelClassInfos>();
  for (const auto& item : stored->items()) {
    auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item);
    if (info && !keep.count(relations::textOf(info->classId))) gone->items().push_back(info);
  }
  return deleteClassInfosWithClassInfos(gone);
}

// ---- t_discuss_info and t_discuss_member

std::shared_ptr<SVModelDiscussInfo> SVListDB::queryDiscussInfoByGroupId(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  return lastOf<SVModelDiscussInfo>(select(kListDiscussClass, {{"groupId", groupId}}));
}

std::shared_ptr<SVModelDiscussInfos> SVListDB::getAllDiscussInfos() {
  auto rows = select(kListDiscussClass, rt::Json::object());
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVModelDiscussInfos>(*rows);
}

bool SVListDB::insertDiscussionWithDiscussion(const std::shared_ptr<SVModelDiscussInfo>& model) {
  return model && update(kListDiscussClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::deleteDiscussionWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListDiscussClass, kQueryDelete, {{"groupId", groupId}});
}

bool SVListDB::insertDiscussionsWithDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteDiscussionsWithDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryDelete);
}

bool SVListDB::deleteOldDiscussionsWithNewDiscussions(const std::shared_ptr<SVModelDiscussInfos>& models) {
  auto stored = getAllDiscussInfos();
  if (listIsEmpty(stored)) return true;
  std::set<std::string> keep;
  if (models) {
    for (const auto& item : models->items()) {
      if (auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(item)) keep.insert(relations::textOf(info->groupId));
    }
  }
  return inTransaction([&](SQLiteConnection& connection) {
    for (const auto& item : stored->items()) {
      auto info = std::dynamic_pointer_cast<SVModelDiscussInfo>(item);
      if (!info || keep.count(relations::textOf(info->groupId))) continue;
      const rt::Json id = info->groupId.value_or(nullptr);
      if (!runOnOpen(connection, kListDiscussClass, kQueryDelete, {{"groupId", id}}).boolValue() ||
          !runOnOpen(connection, kListMemberClass, kQueryDelete, {{"groupId", id}}).boolValue()) {
        return false;
      }
    }
    return true;
  });
}

bool SVListDB::deleteUserWithDiscussionId(const std::string& groupId) { return deleteDiscussionMembersWithGroupId(groupId); }

bool SVListDB::deleteDiscussionMembersWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return false;
  return update(kListMemberClass, kQueryDelete, {{"groupId", groupId}});
}

bool SVListDB::deleteDiscussionMemberWithGroupId(const std::string& groupId, const std::string& userId) {
  if (groupId.empty() || userId.empty()) return false;
  return update(kListMemberClass, kQueryDelete, {{"groupId", groupId}, {"userId", userId}});
}

bool SVListDB::isDiscussionMember(const std::string& userId) {
  if (userId.empty()) return false;
  auto rows = select(kListMemberClass, {{"userId", userId}});
  return rows && !rows->empty();
}

std::shared_ptr<SVDiscussionMembers> SVListDB::queryDiscussionMembersWithDiscussionMemberId(const std::string& userId) {
  if (userId.empty()) return nullptr;
  auto rows = select(kListMemberClass, {{"userId", userId}});
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVDiscussionMembers>(*rows);
}

std::shared_ptr<SVDiscussionMembers> SVListDB::queryDiscussionMembersWithGroupId(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  auto rows = select(kListMemberClass, {{"groupId", groupId}});
  if (!rows || rows->empty()) return nullptr;
  auto member = [](const std::shared_ptr<SVTableModel>& row) { return std::static_pointer_cast<SVDiscussionMember>(row); };
  std::stable_sort(rows->begin(), rows->end(), [&](const auto& a, const auto& b) {
    return relations::textOf(member(a)->userId) < relations::textOf(member(b)->userId);
  });
  // The member first by role descending; a creator moves to the front.
  auto top = std::min_element(rows->begin(), rows->end(), [&](const auto& a, const auto& b) {
    return relations::textOf(member(a)->role) > relations::textOf(member(b)->role);
  });
  if (relations::textOf(member(*top)->role) == "3") std::iter_swap(rows->begin(), top);
  return listOf<SVDiscussionMembers>(*rows);
}

std::shared_ptr<SVDiscussionMember> SVListDB::queryDiscussionMemberWithUserId(const std::string& userId,
                                                                              const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return nullptr;
  return lastOf<SVDiscussionMember>(select(kListMemberClass, {{"userId", userId}, {"groupId", groupId}}));
}

bool SVListDB::insertDiscussionMembersWithDiscussionMembers(const std::shared_ptr<SVDiscussionMembers>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::deleteDiscussionMembersWithDiscussionMembers(const std::shared_ptr<SVDiscussionMembers>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryDelete);
}

bool SVListDB::replaceDiscussionMembers(const std::string& groupId, const std::shared_ptr<SVDiscussionMembers>& models) {
  if (groupId.empty()) return false;
  return inTransaction([&](SQLiteConnection& connection) {
    if (!runOnOpen(connection, kListMemberClass, kQueryDelete, {{"groupId", groupId}}).boolValue()) return false;
    if (!models) return true;
    for (const auto& item : models->items()) {
      auto row = std::dynamic_pointer_cast<SVDiscussionMember>(item);
      if (!row || !runOnOpen(connection, kListMemberClass, kQueryInsert, row->storageDictionary()).boolValue()) return false;
    }
    return true;
  });
}

// ---- t_public_info

std::shared_ptr<SVModelPublic> SVListDB::queryPublicWithPublicId(const std::string& publicId, int type) {
  if (publicId.empty() || (type != 1 && type != 2)) return nullptr;
  return lastOf<SVModelPublic>(select(kListPublicClass, {{"publicId", publicId}, {"type", std::to_string(type)}}));
}

std::shared_ptr<SVModelPublics> SVListDB::getAllPublicsWithType(int type) {
  if (type != 1 && type != 2) return nullptr;
  auto rows = select(kListPublicClass, {{"type", type}});
  if (!rows || rows->empty()) return nullptr;
  return listOf<SVModelPublics>(*rows);
}

bool SVListDB::insertPublicWithPublic(const std::shared_ptr<SVModelPublic>& model) {
  return model && update(kListPublicClass, kQueryInsert, model->storageDictionary());
}

bool SVListDB::insertPublicsWithPublics(const std::shared_ptr<SVModelPublics>& models) {
  return listIsEmpty(models) || operatorObjectsWithObjeccts(models, kQueryInsert);
}

bool SVListDB::updatePublicWithModel(const std::shared_ptr<SVModelPublic>& model) {
  return model && update(kListPublicClass, kQueryUpdate, model->toDictionary());
}

bool SVListDB::updatePublicWithModels(const std::shared_ptr<SVModelPublics>& models) {
  return operatorObjectsWithObjeccts(models, kQueryUpdate);
}

bool SVListDB::deletePublicsWithPublics(const std::shared_ptr<SVModelPublics>& models) {
  return operatorObjectsWithObjeccts(models, kQueryDelete);
}
