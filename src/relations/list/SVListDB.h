#pragma once

// SVListDB: the relation store, userList_<uid>.sqlite in the per-user store
// folder, or in `directory` when one is set (a refresh of the user lists
// fills a throw-away store in a temporary folder). It works on a connection
// `db` of its own; the base connection `database` stays unset, so the base
// statement executors answer NO on it.
//
// One process-wide instance (shareListDB) for the signed-in user; other
// instances (create) serve throw-away stores. Unbound until
// createDatabaseWithUserId, released by releaseUser. Every operation runs
// under operateLock with its own open and close. Thread-safe; failures are NO.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/model/profile/SVTableModel.h"
#include "foundation/store/OwnConnectionDB.h"
#include "foundation/store/RelationStoreInterface.h"

class SVListDB : public OwnConnectionDB, public RelationStoreInterface {
 public:
  static std::shared_ptr<SVListDB> shareListDB();
  // A store of its own, not the shared one.
  static std::shared_ptr<SVListDB> create() { return std::make_shared<SVListDB>(); }

  // The store's file name for a user: "userList_<uid>.sqlite".
  static std::string fileNameWithUserId(const std::string& userId);

  // Binds the store to the user's file (in `directory` when set), making the
  // folder when missing; NO for an empty id or a folder that cannot be made
  // (the previous binding then stays).
  bool createDatabaseWithUserId(const std::string& userId) override;
  // Runs the model class's CREATE statement when it has one; YES when it ran.
  bool createTableWithClass(SVTableModelClass modelClass);

  void releaseUser() override { OwnConnectionDB::releaseUser(); }
};
