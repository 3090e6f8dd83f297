#pragma once

// The user store: the signed-in user's own profile row (t_user in
// Documents/database/<uid>/user_<uid>.sqlite), written and read through the
// model-driven SQL with SVModelUserInfo as the model class. The login stores
// the profile after each login; the settings change the switches; the relation
// sync reads and writes the resume time.
//
// One process-wide instance (sharedInstance), unbound until
// createUserInfoDatabase and released by releaseUser at logout. Every operation
// runs under operateLock with its own open and close, on this store's own
// connection `db`. Thread-safe; failures are NO or nil.

#include <memory>
#include <string>

#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/store/ModelQueryBuilder.h"
#include "foundation/store/OwnConnectionDB.h"

class SVUserDB : public OwnConnectionDB {
 public:
  static std::shared_ptr<SVUserDB> sharedInstance();

  // Binds the store to the user's file and creates t_user; NO for an empty id
  // or a folder that cannot be made (the previous binding then stays).
  bool createUserInfoDatabase(const std::string& userId);
  // Writes or replaces the user's row from the model's dictionary form.
  bool insertUserInfo(const std::shared_ptr<SVModelUserInfo>& userInfo);
  // The row of the user signed in now; nil when nobody is signed in (the file
  // is not touched) or there is no row.
  std::shared_ptr<SVModelUserInfo> getUserInfo();
  bool deleteUserInfoTable();
  // The model-driven SQL on `db` under the lock; type 1 drops only "updateType".
  ModelQueryResult queryModelWithModelClass(SVTableModelClass modelClass, int queryType,
                                              const rt::Json& params);
};
