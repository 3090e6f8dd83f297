#pragma once

// SVIndexsManager: the names of the images cached for the signed-in user. It
// keeps the set of names registered in this run and records each name in a
// small SQLite index, Documents/<uid>.db/images/__AppIndexs.sqlite (table
// `indexs`, unique text column `name`, made from the resource "__AppIndexs"
// "sql", one statement per line).
//
// The manager follows the signed-in user (CurrentUser): every operation
// first checks who is signed in, and when that changed it lets go of the
// previous user's folder, index and names and binds the new user's (nobody
// signed in: unbound; the lookups answer NO, 0 or nothing and the writes do
// nothing). releaseUser() lets go at once, for logout. Work queued before a
// change stays with the user it was queued for, so one user's names never land
// in another's index.
//
// Process-wide single instance per class (SObject), reset between tests.
// Thread-safe: state under one mutex, the index connection `db` under its own,
// index inserts and deletes run in order on the serial queue "SVIndexManger".
// Failures are values; nothing throws.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/helpers/SVShare.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/dispatch/Queue.h"

class SVIndexsManager : public ShareOf<SVIndexsManager> {
 public:
  static constexpr const char* kIndexFileName = "__AppIndexs.sqlite";
  static constexpr const char* kIndexResourceName = "__AppIndexs";
  static constexpr const char* kInsertSql = "INSERT OR REPLACE INTO indexs ('name') VALUES (?)";
  static constexpr const char* kDeleteSql = "DELETE FROM indexs where name=?";

  SVIndexsManager();
  ~SVIndexsManager() override;
  std::string className() const override { return "SVIndexsManager"; }

  // The cache folder of a user: Documents/<uid>.db/images.
  static std::filesystem::path imageFolderForUser(const std::string& userId);

  // Lets go of the bound user's folder, index, names (and memory, in subclasses).
  void releaseUser();

  // Registers the name for this run and queues its insert into the index;
  // nothing for an empty name or with nobody signed in.
  void addIndexWithName(const std::string& name);
  // Whether the name was registered in this run.
  virtual bool existForName(const std::string& name);
  // Forgets the name and queues its delete from the index.
  void removeForName(const std::string& name);
  // Forgets every name of this run (the index file is left as it is).
  void clearCache();
  // Every non-empty name in the index; nothing when it cannot be opened.
  // No caller: kept because the index may be listed and searched by the screens.
  std::optional<std::vector<std::string>> selectAllName();
  // Whether the index holds the name; NO when it cannot be opened.
  bool existForDB(const std::string& name);
  // The number of names in the index; 0 when it cannot be opened.
  int count();

  // The (closed) connection on the bound user's index; nullptr when unbound.
  std::shared_ptr<SQLiteConnection> db();
  // No caller: kept because the index queue may be read by the manager's owner.
  const std::shared_ptr<rt::Queue>& dispathQueue() const { return dispathQueue_; }

 protected:
  struct Binding {
    std::string userId;
    std::filesystem::path folder;
    std::filesystem::path indexPath;
    std::shared_ptr<SQLiteConnection> db;
  };

  // The binding of the signed-in user, made or changed as needed; nullptr
  // when nobody is signed in.
  std::shared_ptr<const Binding> currentBinding();
  // Runs the work while the binding is still the one in use (without following
  // the user), so that a change of user cannot come between the check and the work.
  void ifCurrentBinding(const std::shared_ptr<const Binding>& binding, const std::function<void()>& work);
  // addIndexWithName for the user of that binding.
  void addIndexWithName(const std::string& name, const std::shared_ptr<const Binding>& binding);
  // Called, without any lock held, after the bound user changed or was let go.
  virtual void userDidChange() {}

 private:
  static std::shared_ptr<const Binding> makeBinding(const std::string& userId);

  std::mutex mutex_;  // guards binding_ and indexQueue_
  std::shared_ptr<const Binding> binding_;
  std::set<std::string> indexQueue_;
  std::mutex dbMutex_;  // serialises the use of the binding's `db` connection
  const std::shared_ptr<rt::Queue> dispathQueue_;
};
