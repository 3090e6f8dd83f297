#include "relations/list/SVListDB.h"

#include "foundation/support/SharedInstance.h"

std::shared_ptr<SVListDB> SVListDB::shareListDB() { return SharedInstance<SVListDB>::get(); }

std::string SVListDB::fileNameWithUserId(const std::string& userId) { return "userList_" + userId + ".sqlite"; }

bool SVListDB::createDatabaseWithUserId(const std::string& userId) {
  if (userId.empty()) return false;
  const std::filesystem::path folder = directory().value_or(storeFolder(userId));
  if (!ensureFolder(folder)) return false;
  const std::filesystem::path path = folder / fileNameWithUserId(userId);
  bindOwnConnection(path);
  setUserID(userId);
  setDatabasePath(path);
  return true;
}

bool SVListDB::createTableWithClass(SVTableModelClass modelClass) {
  if (!modelClass) return false;
  auto model = modelClass();
  if (!model) return false;
  const auto sql = model->sqlForCreateTable();
  if (!sql || sql->empty()) return false;
  return withOpenConnection(operateLock(), db(), false,
                            [&](SQLiteConnection& connection) { return connection.executeUpdate(*sql); });
}
