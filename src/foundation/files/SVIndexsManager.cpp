/*
 * Keeps a per-user set of image names in memory and mirrors each change into that user's SQLite
 * index. Operations that need the user go through currentBinding, which compares the signed-in
 * user with the bound one and swaps folder, index and names when they differ. Inserts and deletes
 * run later on one serial queue, each with its own connection, while the lookups use the binding's
 * shared connection under dbMutex_. A lookup in the index can therefore miss a name whose insert
 * is still queued.
 */
#include "foundation/files/SVIndexsManager.h"

#include "foundation/files/PrivateFiles.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Runs one statement on a connection of its own on the index file.
void runOnIndex(const std::filesystem::path& indexPath, const char* sql, const std::string& name) {
  SQLiteConnection connection(indexPath);
  if (!connection.open()) return;
  // The result is dropped: a failed statement leaves the index without the change, while the set
  // in memory keeps it.
  static_cast<void>(connection.executeUpdate(sql, {name}));
  connection.close();
}

void createIndexSchema(const std::filesystem::path& indexPath) {
  SQLiteConnection connection(indexPath);
  if (!connection.open()) return;
  if (auto script = rt::Bundle::main().pathForResource(SVIndexsManager::kIndexResourceName, "sql")) {
    auto text = rt::Files::readAll(*script);
    if (text.ok()) {
      // Each line is sent as a complete statement, so a statement in the resource must not be
      // spread over several lines. Blank lines are skipped.
      for (const std::string& line : rt::split(*text, "\n")) {
        const std::string statement = rt::trimWhitespace(line);
        if (!statement.empty()) static_cast<void>(connection.executeUpdate(statement));
      }
    }
  }
  connection.close();
}

}  // namespace

SVIndexsManager::SVIndexsManager() : dispathQueue_(rt::SerialQueue::create("SVIndexManger")) {}

SVIndexsManager::~SVIndexsManager() = default;

std::filesystem::path SVIndexsManager::imageFolderForUser(const std::string& userId) {
  return rt::Home::shared().documents() / (userId + ".db") / "images";
}

std::shared_ptr<const SVIndexsManager::Binding> SVIndexsManager::makeBinding(const std::string& userId) {
  auto binding = std::make_shared<Binding>();
  binding->userId = userId;
  binding->folder = imageFolderForUser(userId);
  binding->indexPath = binding->folder / kIndexFileName;
  static_cast<void>(PrivateFiles::makeFolder(binding->folder.parent_path()));  // the user's folder
  static_cast<void>(PrivateFiles::makeFolder(binding->folder));
  // The schema is created only for a missing file, so the names recorded in earlier runs survive a
  // new binding.
  if (!rt::Files::exists(binding->indexPath)) createIndexSchema(binding->indexPath);
  binding->db = SQLiteConnection::connectionWithPath(binding->indexPath);
  return binding;
}

std::shared_ptr<const SVIndexsManager::Binding> SVIndexsManager::currentBinding() {
  const std::optional<std::string> userId = CurrentUser::currentUserId();
  std::shared_ptr<const Binding> binding;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::optional<std::string> bound =
        binding_ ? std::optional<std::string>(binding_->userId) : std::nullopt;
    // Two empty optionals compare equal, so with nobody signed in and nothing bound this returns
    // nullptr without a notification.
    if (bound == userId) return binding_;
    // The binding is made with mutex_ held, so two threads that notice the same change cannot both
    // build one. The names are cleared in the same locked step, so none of them is seen under the
    // new user.
    binding_ = userId ? makeBinding(*userId) : nullptr;
    indexQueue_.clear();
    binding = binding_;
  }
  // The lock is released first because mutex_ is not recursive: an override that called back into
  // an operation taking it would deadlock.
  userDidChange();
  return binding;
}

void SVIndexsManager::ifCurrentBinding(const std::shared_ptr<const Binding>& binding,
                                       const std::function<void()>& work) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Bindings are compared by pointer, not by user id. If user A signs out, B signs in and A
  // returns, A has a new binding, and work started under the old one is skipped. The work runs
  // with mutex_ held, so it must not call an operation that locks it.
  if (binding && binding == binding_) work();
}

void SVIndexsManager::releaseUser() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!binding_ && indexQueue_.empty()) return;
    binding_ = nullptr;
    indexQueue_.clear();
  }
  userDidChange();
}

void SVIndexsManager::addIndexWithName(const std::string& name) { addIndexWithName(name, currentBinding()); }

void SVIndexsManager::addIndexWithName(const std::string& name, const std::shared_ptr<const Binding>& binding) {
  if (name.empty() || !binding) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // After a change of user the name stays out of the new user's set, but the insert below still
    // goes to the index of the binding it was given.
    if (binding == binding_) indexQueue_.insert(name);
  }
  // Path and name are captured by value and the manager is not, so the queued statement depends
  // neither on the current binding nor on the manager's lifetime.
  dispathQueue_->async([indexPath = binding->indexPath, name] { runOnIndex(indexPath, kInsertSql, name); });
}

bool SVIndexsManager::existForName(const std::string& name) {
  auto binding = currentBinding();
  std::lock_guard<std::mutex> guard(mutex_);
  return binding && indexQueue_.contains(name);
}

void SVIndexsManager::removeForName(const std::string& name) {
  auto binding = currentBinding();
  if (!binding) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    indexQueue_.erase(name);
  }
  // On the insert queue, so that a delete never overtakes an earlier insert.
  dispathQueue_->async([indexPath = binding->indexPath, name] { runOnIndex(indexPath, kDeleteSql, name); });
}

void SVIndexsManager::clearCache() {
  std::lock_guard<std::mutex> guard(mutex_);
  indexQueue_.clear();
}

std::optional<std::vector<std::string>> SVIndexsManager::selectAllName() {
  auto binding = currentBinding();
  if (!binding) return std::nullopt;
  // Held from open to close, because the callers share one connection and one caller's close would
  // otherwise end another's query.
  std::lock_guard<std::mutex> guard(dbMutex_);
  if (!binding->db->open()) return std::nullopt;
  std::vector<std::string> names;
  // The row set lives only inside this if, so it is gone before the connection is closed. A query
  // that fails gives an empty list, while nothing is reserved for no user or a failed open.
  if (auto rows = binding->db->executeQuery("SELECT name FROM indexs")) {
    while (rows->next()) {
      auto name = rows->stringForColumn("name");
      if (name && !name->empty()) names.push_back(*name);
    }
  }
  binding->db->close();
  return names;
}

bool SVIndexsManager::existForDB(const std::string& name) {
  auto binding = currentBinding();
  if (!binding) return false;
  std::lock_guard<std::mutex> guard(dbMutex_);
  if (!binding->db->open()) return false;
  bool found = false;
  if (auto rows = binding->db->executeQuery("SELECT count(*) FROM indexs WHERE name=?", {name})) {
    found = rows->next() && rt::intValue(rows->objectForColumnIndex(0)) > 0;
  }
  binding->db->close();
  return found;
}

int SVIndexsManager::count() {
  auto binding = currentBinding();
  if (!binding) return 0;
  std::lock_guard<std::mutex> guard(dbMutex_);
  if (!binding->db->open()) return 0;
  int total = 0;
  if (auto rows = binding->db->executeQuery("SELECT count(*) FROM indexs")) {
    if (rows->next()) total = rt::intValue(rows->objectForColumnIndex(0));
  }
  binding->db->close();
  return total;
}

std::shared_ptr<SQLiteConnection> SVIndexsManager::db() {
  auto binding = currentBinding();
  return binding ? binding->db : nullptr;
}
