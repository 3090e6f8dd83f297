/*
 * Stores notices in a user's own SQLite file, on a connection guarded by lock_ for operations and
 * dbMutex_ for the pointer. createDatabaseWithUserId() must bind a file first; until then
 * operations give their failure value. Single reads and writes go through
 * queryModelWithModelClass(), which locks, opens and hands over to ModelQueryBuilder. Batches hold
 * the lock and one transaction around all their items. The insert-if-absent calls build their own
 * statement, so they can tell a new notice from one already stored.
 */
#include "foundation/store/SVNotificationDB.h"

#include <algorithm>

#include "foundation/files/SafePathName.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Both are passed on as ModelQueryBuilder query types, so they must keep matching its insert and
// delete cases.
constexpr int kWrite = 1;
constexpr int kDelete = 3;

}  // namespace

std::shared_ptr<SVNotificationDB> SVNotificationDB::shareNotificationDB() {
  return SharedInstance<SVNotificationDB>::get();
}

std::shared_ptr<SVTableModel> SVNotificationDB::makeNotificationModel() {
  auto model =
      std::dynamic_pointer_cast<SVTableModel>(rt::ClassRegistry::shared().create(kModelClassName));
  if (model) model->init();
  return model;
}

const ModelQueryBuilder::Options& SVNotificationDB::builderOptions() {
  static const ModelQueryBuilder::Options options{
      {"updateType", "__className"}, [](const std::string& key, const rt::Json& value) {
        // These values are bound as JSON text, so a nested list or dictionary fits into a single
        // column.
        if (key == "reoptUsers" || key == "optUsers" || key == "msgDesc") {
          return rt::Json(rt::toJsonText(value));
        }
        return value;
      }};
  return options;
}

bool SVNotificationDB::createDatabaseWithUserId(const std::string& userId) {
  if (!SafePathName::isSafeSegment(userId)) return false;
  std::filesystem::path folder = storeFolder(userId);
  if (!ensureFolder(folder)) return false;
  std::filesystem::path path = folder / ("notification_" + userId + ".sqlite");
  {
    // lock_ comes before dbMutex_, the order used in releaseUser() and in batches too. Both must
    // be free again before the CREATE call below, which takes each of them itself.
    std::lock_guard<std::mutex> guard(lock_);
    std::lock_guard<std::mutex> dbGuard(dbMutex_);
    db_ = SQLiteConnection::connectionWithPath(path);
  }
  setDatabasePath(path);
  (void)queryModelWithModelClass(&makeNotificationModel, 0, rt::Json::object(), false);
  // True says that the store is bound; the outcome of the CREATE statement is not part of the
  // answer.
  return true;
}

bool SVNotificationDB::insertNotificationWithNotification(
    const std::shared_ptr<SVTableModel>& notification) {
  if (!notification) return false;
  return queryModelWithModelClass(&makeNotificationModel, kWrite, notification->toDictionary(),
                                  false)
      .boolValue();
}

namespace {

// The insert-if-absent statement of one notice with its bound values.
bool notificationInsertIfAbsent(SQLiteConnection& connection, const SVTableModel& notification,
                                const ModelQueryBuilder::Options& options) {
  if (!notification.msgId) return false;
  rt::Json bound = rt::Json::object();
  const rt::Json values = notification.toDictionary();
  for (const auto& [key, value] : values.items()) {
    if (std::find(options.excludedKeys.begin(), options.excludedKeys.end(), key) != options.excludedKeys.end()) continue;
    bound[key] = options.convert(key, value);
  }
  // statementText() converts the values once more but uses only the keys, so what gets bound below
  // has been converted just once.
  const std::string sql =
      ModelQueryBuilder::statementText(1, "INSERT OR IGNORE INTO t_notification_info", bound, options);
  // INSERT OR IGNORE also succeeds when it skips a duplicate, so the change count has to show that
  // a row was really added.
  return connection.executeUpdateWithParameterDictionary(sql, bound) && connection.changes() == 1;
}

}  // namespace

bool SVNotificationDB::insertNotificationIfAbsent(const std::shared_ptr<SVTableModel>& notification) {
  if (!notification || !notification->msgId) return false;
  return withOpenConnection(lock_, db(), false, [&](SQLiteConnection& connection) {
    return notificationInsertIfAbsent(connection, *notification, builderOptions());
  });
}

std::vector<bool> SVNotificationDB::insertNotificationsIfAbsent(
    const std::vector<std::shared_ptr<SVTableModel>>& notifications) {
  std::vector<bool> inserted(notifications.size(), false);
  if (notifications.empty()) return inserted;
  const bool committed = withOpenConnection(lock_, db(), false, [&](SQLiteConnection& connection) {
    if (!connection.beginTransaction()) return false;
    for (size_t i = 0; i < notifications.size(); ++i) {
      // A null, duplicate or failing notice gets false at its own position and the loop goes on.
      // With the second of three already stored, the flags are true, false, true.
      inserted[i] = notifications[i] && notificationInsertIfAbsent(connection, *notifications[i], builderOptions());
    }
    if (connection.commit()) return true;
    (void)connection.rollback();
    return false;
  });
  // Flags set inside a transaction that was not committed no longer hold, so all of them go back
  // to false.
  if (!committed) inserted.assign(notifications.size(), false);
  return inserted;
}

bool SVNotificationDB::deleteNotificationWithMsgId(const std::string& msgId) {
  return queryModelWithModelClass(&makeNotificationModel, kDelete, rt::Json{{"msgId", msgId}},
                                  false)
      .boolValue();
}

bool SVNotificationDB::deleteNotificationWithNotification(
    const std::shared_ptr<SVTableModel>& notification) {
  if (!notification || !notification->msgId) return false;
  return deleteNotificationWithMsgId(rt::stringValue(*notification->msgId));
}

std::shared_ptr<SVTableModel> SVNotificationDB::queryNotificationByMsgId(const std::string& msgId) {
  ModelQueryResult result =
      queryModelWithModelClass(&makeNotificationModel, 2, rt::Json{{"msgId", msgId}}, false);
  return result.models.empty() ? nullptr : result.models.front();
}

// Null stands for no match as well as for a failed query, so callers cannot tell the two apart.
std::shared_ptr<SVModels> SVNotificationDB::modelsOf(const ModelQueryResult& result) const {
  if (result.models.empty()) return nullptr;
  auto list =
      std::dynamic_pointer_cast<SVModels>(rt::ClassRegistry::shared().create(kListClassName));
  if (!list) return nullptr;
  list->init();
  for (const auto& model : result.models) list->addObject(model);
  return list;
}

std::shared_ptr<SVModels> SVNotificationDB::queryNotificationByMsgType(int msgType) {
  return modelsOf(queryModelWithModelClass(&makeNotificationModel, 2,
                                           rt::Json{{"msgType", std::to_string(msgType)}}, false));
}

std::shared_ptr<SVModels> SVNotificationDB::queryUnreadNotificationByMsgType(int msgType) {
  return modelsOf(queryModelWithModelClass(
      &makeNotificationModel, 2, rt::Json{{"msgType", std::to_string(msgType)}, {"isRead", 0}},
      false));
}

bool SVNotificationDB::insertNotificationsWithNotifications(
    const std::shared_ptr<SVModels>& notifications) {
  return operatorObjectsWithObjeccts(notifications, kWrite);
}

bool SVNotificationDB::deleteNotificationsWithNotifications(
    const std::shared_ptr<SVModels>& notifications) {
  return operatorObjectsWithObjeccts(notifications, kDelete);
}

bool SVNotificationDB::operatorObjectsWithObjeccts(const std::shared_ptr<SVModels>& notifications,
                                                   int operation) {
  // The list is matched by its exact class name, so a list of a derived class with another name is
  // refused.
  if (!notifications || notifications->className() != kListClassName) return false;
  if (notifications->count() == 0 || (operation != kWrite && operation != kDelete)) return false;
  return withOpenConnection(lock_, db(), false, [&](SQLiteConnection& connection) {
    if (!connection.beginTransaction()) return false;
    bool everyItemSucceeded = true;
    for (const auto& item : *notifications) {
      auto model = std::dynamic_pointer_cast<SVTableModel>(item);
      bool ok = false;
      if (model && operation == kWrite) {
        // The batch flag is needed because lock_ is already held here; a non-batch call would lock
        // it again and deadlock.
        ok = queryModelWithModelClass(&makeNotificationModel, kWrite, model->toDictionary(), true)
                 .boolValue();
      } else if (model && model->msgId) {
        ok = queryModelWithModelClass(&makeNotificationModel, kDelete,
                                      rt::Json{{"msgId", *model->msgId}}, true)
                 .boolValue();
      }
      everyItemSucceeded = everyItemSucceeded && ok;
    }
    // The commit runs even when an item failed. If the second of three fails and the commit
    // succeeds, the other two stay in effect and the answer is false.
    bool committed = connection.commit();
    return everyItemSucceeded && committed;
  });
}

ModelQueryResult SVNotificationDB::queryModelWithModelClass(SVTableModelClass modelClass,
                                                              int queryType, const rt::Json& params,
                                                              bool isBatch) {
  auto connection = db();
  if (isBatch) {
    // The batch holds the lock and keeps the connection open.
    if (!connection || !connection->open()) return ModelQueryResult::nil();
    return ModelQueryBuilder::run(*connection, modelClass, queryType, params, builderOptions());
  }
  // The lock is taken here, so this path is for callers that do not hold lock_.
  return withOpenConnection(
      lock_, connection, ModelQueryResult::nil(), [&](SQLiteConnection& open) {
        return ModelQueryBuilder::run(open, modelClass, queryType, params, builderOptions());
      });
}

void SVNotificationDB::releaseUser() {
  {
    // Waits for a running operation before dropping the connection. The base release then clears
    // the remaining binding fields under its own locks.
    std::lock_guard<std::mutex> guard(lock_);
    std::lock_guard<std::mutex> dbGuard(dbMutex_);
    db_.reset();
  }
  SVDB::releaseUser();
}

std::shared_ptr<SQLiteConnection> SVNotificationDB::db() const {
  // Takes only dbMutex_, which lets a batch item fetch the connection while the batch holds lock_.
  std::lock_guard<std::mutex> guard(dbMutex_);
  return db_;
}
