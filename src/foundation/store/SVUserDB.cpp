/*
 * Keeps one user's profile in that user's own SQLite file. createUserInfoDatabase comes first, as
 * it binds the connection and path the other operations open. Creating, writing and reading then
 * share queryModelWithModelClass, with query types 0, 1 and 2, while the delete sends its SQL
 * directly.
 */
#include "foundation/store/SVUserDB.h"

#include "foundation/files/SafePathName.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"

std::shared_ptr<SVUserDB> SVUserDB::sharedInstance() { return SharedInstance<SVUserDB>::get(); }

bool SVUserDB::createUserInfoDatabase(const std::string& userId) {
  // The id becomes part of the file name (42 gives user_42.sqlite), so it is checked before a path
  // is built.
  if (!SafePathName::isSafeSegment(userId)) return false;
  std::filesystem::path folder = storeFolder(userId);
  if (!ensureFolder(folder)) return false;
  std::filesystem::path path = folder / ("user_" + userId + ".sqlite");
  bindOwnConnection(path);
  setDatabasePath(path);
  (void)queryModelWithModelClass(&svMakeTableModel<SVModelUserInfo>, 0, rt::Json::object());
  // True means the store is bound; the result of the table creation is not part of the answer.
  return true;
}

bool SVUserDB::insertUserInfo(const std::shared_ptr<SVModelUserInfo>& userInfo) {
  if (!userInfo) return false;
  return queryModelWithModelClass(&svMakeTableModel<SVModelUserInfo>, 1, userInfo->toDictionary())
      .boolValue();
}

std::shared_ptr<SVModelUserInfo> SVUserDB::getUserInfo() {
  std::optional<std::string> userId = CurrentUser::currentUserId();
  if (!userId) return nullptr;
  ModelQueryResult result = queryModelWithModelClass(&svMakeTableModel<SVModelUserInfo>, 2,
                                                       rt::Json{{"userId", *userId}});
  if (result.models.empty()) return nullptr;
  // If several rows match, the last one is answered.
  return std::dynamic_pointer_cast<SVModelUserInfo>(result.models.back());
}

bool SVUserDB::deleteUserInfoTable() {
  return withOpenConnection(operateLock(), db(), false, [](SQLiteConnection& connection) {
    // Removes the rows but keeps the table, so a later insert needs no new create.
    return connection.executeUpdate("DELETE FROM t_user");
  });
}

ModelQueryResult SVUserDB::queryModelWithModelClass(SVTableModelClass modelClass, int queryType,
                                                      const rt::Json& params) {
  return withOpenConnection(
      operateLock(), db(), ModelQueryResult::nil(), [&](SQLiteConnection& connection) {
        return ModelQueryBuilder::run(connection, modelClass, queryType, params,
                                        ModelQueryBuilder::Options{});
      });
}
