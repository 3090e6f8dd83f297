#pragma once

// The notification store: the relation notifications of the signed-in user
// (friend, family, group and class requests and their outcomes) in
// notification_<uid>.sqlite, table t_notification_info, one row per message id,
// written and read through the model-driven SQL. Its model classes,
// SVNotificationModel and its list SVNotificationModels, belong to the relation
// area, which registers them with rt::ClassRegistry; this store makes them by
// those names, so it answers nil / NO until they are registered. On the way in
// the builder turns "reoptUsers", "optUsers" and "msgDesc" into compact JSON
// text and leaves out "updateType" and "__className".
//
// One process-wide instance (shareNotificationDB), unbound until
// createDatabaseWithUserId, released by releaseUser at logout. One lock of its
// own, held for each open-run-close and for a whole batch. Thread-safe;
// failures are NO or nil.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/model/SVModels.h"
#include "foundation/store/SVDB.h"
#include "foundation/store/ModelQueryBuilder.h"

class SVNotificationDB : public SVDB {
 public:
  static constexpr const char* kModelClassName = "SVNotificationModel";
  static constexpr const char* kListClassName = "SVNotificationModels";

  static std::shared_ptr<SVNotificationDB> shareNotificationDB();
  // A new SVNotificationModel, or nullptr while the class is not registered.
  static std::shared_ptr<SVTableModel> makeNotificationModel();

  bool createDatabaseWithUserId(const std::string& userId);
  // Writes or replaces the row of the model's msgId.
  bool insertNotificationWithNotification(const std::shared_ptr<SVTableModel>& notification);
  // Writes the row only when no row has the model's msgId, in one statement;
  // YES when this call wrote it (so of two racing callers one wins).
  bool insertNotificationIfAbsent(const std::shared_ptr<SVTableModel>& notification);
  // The same for each model, all in one transaction; one flag per model.
  std::vector<bool> insertNotificationsIfAbsent(const std::vector<std::shared_ptr<SVTableModel>>& notifications);
  bool deleteNotificationWithMsgId(const std::string& msgId);
  // No caller: kept because it is part of the notification store offered to the screens.
  bool deleteNotificationWithNotification(const std::shared_ptr<SVTableModel>& notification);
  std::shared_ptr<SVTableModel> queryNotificationByMsgId(const std::string& msgId);
  // A new SVNotificationModels of the rows of the kind; nil when none.
  // No caller: kept because it is part of the notification store offered to the screens.
  std::shared_ptr<SVModels> queryNotificationByMsgType(int msgType);
  std::shared_ptr<SVModels> queryUnreadNotificationByMsgType(int msgType);
  // No caller: kept because it is part of the notification store offered to the screens.
  bool insertNotificationsWithNotifications(const std::shared_ptr<SVModels>& notifications);
  bool deleteNotificationsWithNotifications(const std::shared_ptr<SVModels>& notifications);
  // One transaction for the whole list (operation 1 write, 3 delete). YES only
  // when every item's statement succeeded; an item that fails does not stop the
  // others. An empty list, another kind of list or another operation: NO.
  bool operatorObjectsWithObjeccts(const std::shared_ptr<SVModels>& notifications, int operation);
  // The builder on `db` under this store's lock; with isBatch the caller (the
  // batch) holds the lock and the open connection.
  ModelQueryResult queryModelWithModelClass(SVTableModelClass modelClass, int queryType,
                                              const rt::Json& params, bool isBatch);

  void releaseUser() override;

  std::shared_ptr<SQLiteConnection> db() const;

 private:
  std::shared_ptr<SVModels> modelsOf(const ModelQueryResult& result) const;
  static const ModelQueryBuilder::Options& builderOptions();

  std::mutex lock_;             // the store's operation lock
  mutable std::mutex dbMutex_;  // guards db_
  std::shared_ptr<SQLiteConnection> db_;
};
