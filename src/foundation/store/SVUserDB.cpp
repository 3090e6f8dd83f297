#include "foundation/store/SVUserDB.h"

#include "foundation/session/SVCurrentUser.h"
#include "foundation/support/SVSharedInstance.h"

std::shared_ptr<SVUserDB> SVUserDB::sharedInstance() { return SVSharedInstance<SVUserDB>::get(); }

bool SVUserDB::createUserInfoDatabase(const std::string& userId) {
  if (userId.empty()) return false;
  std::filesystem::path folder = storeFolder(userId);
  if (!ensureFolder(folder)) return false;
  std::filesystem::path path = folder / ("user_" + userId + ".sqlite");
  bindOwnConnection(path);
  setDatabasePath(path);
  (void)queryModelWithModelClass(&svMakeTableModel<SVModelUserInfo>, 0, rt::Json::object());
  return true;
}

bool SVUserDB::insertUserInfo(const std::shared_ptr<SVModelUserInfo>& userInfo) {
  if (!userInfo) return false;
  return queryModelWithModelClass(&svMakeTableModel<SVModelUserInfo>, 1, userInfo->toDictionary())
      .boolValue();
}

std::shared_ptr<SVModelUserInfo> SVUserDB::getUserInfo() {
  std::optional<std::string> userId = SVCurrentUser::currentUserId();
  if (!userId) return nullptr;
  SVModelQueryResult result = queryModelWithModelClass(&svMakeTableModel<SVModelUserInfo>, 2,
                                                       rt::Json{{"userId", *userId}});
  if (result.models.empty()) return nullptr;
  return std::dynamic_pointer_cast<SVModelUserInfo>(result.models.back());
}

bool SVUserDB::deleteUserInfoTable() {
  return withOpenConnection(operateLock(), db(), false, [](SQLiteConnection& connection) {
    return connection.executeUpdate("DELETE FROM t_user");
  });
}

SVModelQueryResult SVUserDB::queryModelWithModelClass(SVTableModelClass modelClass, int queryType,
                                                      const rt::Json& params) {
  return withOpenConnection(
      operateLock(), db(), SVModelQueryResult::nil(), [&](SQLiteConnection& connection) {
        return SVModelQueryBuilder::run(connection, modelClass, queryType, params,
                                        SVModelQueryBuilder::Options{});
      });
}
