#include "foundation/cache/SVModelManager.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "foundation/cache/CachedListFile.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/text/StringOps.h"

namespace {

constexpr const char* kReadSql = "SELECT value FROM modelCache WHERE key=?";
constexpr const char* kStoreSql = "INSERT OR REPLACE INTO modelCache ('key','value') VALUES (?,?)";
constexpr const char* kDeleteSql = "DELETE FROM modelCache where key=?";
constexpr const char* kDeleteAllSql = "DELETE FROM modelCache";

std::filesystem::path cacheFileOf(const std::string& userId) {
  return rt::Home::shared().documents() / (userId + ".db") / "cache" /
         SVModelManager::kCacheFileName;
}

// A new cache file gets its table from the bundled schema, one statement per
// line, failures ignored. Without the folder nothing is made.
void createCacheFile(const std::filesystem::path& path) {
  if (rt::Files::exists(path)) return;
  auto schema = rt::Bundle::main().pathForResource("__AppModelDb", "sql");
  if (!schema) return;
  auto text = rt::Files::readAll(*schema);
  if (!text.ok()) return;
  SQLiteConnection db(path);
  if (!db.open()) return;
  for (const auto& statement : rt::split(*text, "\n")) (void)db.executeUpdate(statement);
  db.close();
}

// The folder of the list files beside the cache file, and the one of a key.
std::filesystem::path listFolderOf(const std::filesystem::path& dbPath) { return dbPath.parent_path() / "ModelLists"; }
std::filesystem::path listFileOf(const std::filesystem::path& dbPath, const std::string& key) {
  return listFolderOf(dbPath) / (rt::md5Hex(key) + ".list");
}

// The entry's list file read for showing: null when there is none, and when
// it is damaged (logged: the entry then reads as nothing).
std::shared_ptr<const CachedList> readListFile(const std::filesystem::path& dbPath, const std::string& key,
                                               bool* found) {
  *found = false;
  if (dbPath.empty()) return nullptr;
  const auto file = listFileOf(dbPath, key);
  if (!rt::Files::exists(file)) return nullptr;
  *found = true;
  auto list = CachedListFile::read(file);
  if (!list.ok()) {
    rt::Log::error("{}; the cache entry {} reads as nothing", list.status().toString(), key);
    return nullptr;
  }
  return std::move(list).value();
}

std::shared_ptr<const rt::Json> readRow(const std::filesystem::path& path, const std::string& key) {
  if (path.empty()) return nullptr;
  SQLiteConnection db(path);
  // Opening would create a missing file; a missing cache file reads as empty.
  if (!rt::Files::exists(path) || !db.open()) return nullptr;
  auto rows = db.executeQuery(kReadSql, {key});
  if (!rows || !rows->next()) return nullptr;
  auto bytes = rows->dataForColumn("value");
  if (!bytes) return nullptr;
  auto value = rt::PropertyList::fromData(*bytes);
  if (!value.ok()) return nullptr;
  return std::make_shared<const rt::Json>(std::move(value).value());
}

void removeListFile(const std::filesystem::path& dbPath, const std::string& key) {
  if (dbPath.empty()) return;
  const auto file = listFileOf(dbPath, key);
  if (rt::Files::exists(file)) (void)rt::Files::removeItem(file);
}

// This client never leaves a row beside a list file of the key: it deletes the
// row before writing the list, and the list file after writing a row. A row
// beside a list file was therefore written later, by an earlier client the
// phone went back to: the row is read and the list file goes.
std::shared_ptr<const rt::Json> readRowOverList(const std::filesystem::path& path, const std::string& key) {
  auto row = readRow(path, key);
  if (row) removeListFile(path, key);
  return row;
}

std::shared_ptr<const rt::Json> readFromFile(const std::filesystem::path& path, const std::string& key) {
  if (auto row = readRowOverList(path, key)) return row;
  bool found = false;
  auto list = readListFile(path, key, &found);
  if (!list) return nullptr;
  auto whole = list->whole();
  if (!whole.ok()) {
    rt::Log::error("{}; the cache entry {} reads as nothing", whole.status().toString(), key);
    return nullptr;
  }
  return std::make_shared<const rt::Json>(std::move(whole).value());
}

std::shared_ptr<const CachedList> readListFromFile(const std::filesystem::path& path, const std::string& key) {
  if (auto row = readRowOverList(path, key)) return CachedList::ofValue(std::move(row));
  bool found = false;
  return readListFile(path, key, &found);
}

// False only when the file is there and the statement failed on it.
bool updateFile(const std::filesystem::path& path, const std::string& sql,
                const std::vector<rt::Json>& args) {
  if (path.empty() || !rt::Files::exists(path)) return true;
  SQLiteConnection db(path);
  return db.open() && db.executeUpdate(sql, args);
}

// A value refused for the file stays in memory: as meant when it has no
// property-list form (a null), said when it is too deep or too large.
void keepInMemoryOnly(const std::string& key, const rt::Status& refused) {
  if (refused.code() != rt::PropertyList::kNoPlistForm) {
    rt::Log::warn("cache entry {} kept in memory only: {}", key, refused.toString());
  }
}

void writeToFile(const std::filesystem::path& path, const rt::Json& value, const std::string& key) {
  auto xml = rt::PropertyList::toXml(value);
  if (!xml.ok()) return keepInMemoryOnly(key, xml.status());
  std::vector<std::uint8_t> bytes(xml->begin(), xml->end());
  (void)updateFile(path, kStoreSql, {key, rt::Json::binary(std::move(bytes))});
  // A list file of the key, from an earlier store in the list form, would be
  // read first.
  removeListFile(path, key);
}

void writeListToFile(const std::filesystem::path& path, const rt::Json& value, const std::string& key,
                     const SVModelManager::ListForm& form) {
  // The same rule as the XML form: no property-list form, memory only. The
  // XML form's size budget does not apply: a list file holds no XML, and a
  // long feed is what this form is for. Without the user's cache folder
  // nothing is written.
  if (path.empty() || !rt::Files::isDirectory(path.parent_path())) return;
  if (const rt::Status checked = rt::PropertyList::check(value);
      !checked.ok() && checked.code() != rt::PropertyList::kTooLarge) {
    return keepInMemoryOnly(key, checked);
  }
  // The key's row goes first: a row left beside the list would be read
  // instead of it. If it cannot go, the entry is written as a row.
  if (!updateFile(path, kDeleteSql, {key})) {
    rt::Log::error("cache entry {} kept as a row: its row could not be deleted", key);
    writeToFile(path, value, key);
    return;
  }
  auto status = rt::Files::createDirectories(listFolderOf(path));
  if (status.ok()) status = CachedListFile::write(listFileOf(path, key), value, form.deferredKeys);
  if (!status.ok()) rt::Log::error("cache entry {} not written: {}", key, status.toString());
}

}  // namespace

// One user's cache: the file and a bounded memory map of the entries used
// last (least recently used go first). A value is shared, never changed once
// stored: a hit and the file write read it without copying.
struct SVModelManager::Binding {
  using Value = std::shared_ptr<const rt::Json>;
  using Entry = std::pair<std::string, Value>;

  std::optional<std::string> userId;
  std::filesystem::path dbPath;  // empty while nobody is signed in

  Value find(const std::string& key) {
    std::lock_guard<std::mutex> guard(mutex);
    return findLocked(key);
  }
  Value findLocked(const std::string& key) {
    auto found = index.find(key);
    if (found == index.end()) return nullptr;
    order.splice(order.begin(), order, found->second);
    return found->second->second;
  }
  void put(const std::string& key, Value value) {
    std::lock_guard<std::mutex> guard(mutex);
    putLocked(key, std::move(value));
  }
  void putLocked(const std::string& key, Value value) {
    auto found = index.find(key);
    if (found != index.end()) order.erase(found->second);
    order.emplace_front(key, std::move(value));
    index[key] = order.begin();
    trimLocked();
  }
  void erase(const std::string& key) {
    std::lock_guard<std::mutex> guard(mutex);
    auto found = index.find(key);
    if (found == index.end()) return;
    order.erase(found->second);
    index.erase(found);
  }
  void clear() {
    std::lock_guard<std::mutex> guard(mutex);
    order.clear();
    index.clear();
  }
  void setCapacity(size_t entries) {
    std::lock_guard<std::mutex> guard(mutex);
    capacity = entries;
    trimLocked();
  }
  void trimLocked() {
    while (order.size() > capacity) {
      index.erase(order.back().first);
      order.pop_back();
    }
  }

  std::mutex mutex;  // guards the fields below
  size_t capacity = kDefaultMemoryCapacity;
  std::list<Entry> order;
  std::unordered_map<std::string, std::list<Entry>::iterator> index;
};

struct SVModelManager::Pending {
  std::mutex mutex;  // guards count
  std::condition_variable idle;
  size_t count = 0;
};

std::shared_ptr<SVModelManager> SVModelManager::SObject() {
  return SharedInstance<SVModelManager>::get();
}

void SVModelManager::free() { SharedInstance<SVModelManager>::free(); }

SVModelManager::SVModelManager()
    : fileQueue_(rt::SerialQueue::create("SVModelManager")),
      pending_(std::make_shared<Pending>()) {}

SVModelManager::~SVModelManager() = default;

std::shared_ptr<SVModelManager::Binding> SVModelManager::currentBinding() {
  std::optional<std::string> userId = CurrentUser::currentUserId();
  std::lock_guard<std::mutex> guard(mutex_);
  if (binding_ && binding_->userId == userId) return binding_;
  auto binding = std::make_shared<Binding>();
  binding->userId = userId;
  binding->capacity = capacity_;
  if (userId) {
    binding->dbPath = cacheFileOf(*userId);
    createCacheFile(binding->dbPath);
  }
  binding_ = binding;
  return binding;
}

void SVModelManager::enqueue(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> guard(pending_->mutex);
    ++pending_->count;
  }
  fileQueue_->async([pending = pending_, job = std::move(job)] {
    job();
    std::lock_guard<std::mutex> guard(pending->mutex);
    if (--pending->count == 0) pending->idle.notify_all();
  });
}

bool SVModelManager::waitForFileWork(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(pending_->mutex);
  return pending_->idle.wait_for(lock, timeout, [&] { return pending_->count == 0; });
}

std::optional<rt::Json> SVModelManager::valueForKey(const std::string& key) {
  auto stored = sharedValueForKey(key);
  if (!stored) return std::nullopt;
  return *stored;
}

std::shared_ptr<const rt::Json> SVModelManager::sharedValueForKey(const std::string& key) {
  auto binding = currentBinding();
  if (auto hit = binding->find(key)) return hit;
  // The file is read behind the writes and deletes already queued, so a value
  // just deleted from memory is not read back from a file not yet updated.
  std::shared_ptr<const rt::Json> stored;
  fileQueue_->sync([&] {
    stored = binding->find(key);
    if (!stored) stored = readFromFile(binding->dbPath, key);
  });
  return stored;
}

std::shared_ptr<const CachedList> SVModelManager::sharedListForKey(const std::string& key) {
  auto binding = currentBinding();
  if (auto hit = binding->find(key)) return CachedList::ofValue(std::move(hit));
  std::shared_ptr<const CachedList> list;
  fileQueue_->sync([&] {
    if (auto hit = binding->find(key)) {
      list = CachedList::ofValue(std::move(hit));
    } else {
      list = readListFromFile(binding->dbPath, key);
    }
  });
  return list;
}

void SVModelManager::valueForKey(const std::string& key,
                                 std::function<void(std::optional<rt::Json>)> completed) {
  if (!completed) return;
  auto binding = currentBinding();
  if (auto hit = binding->find(key)) {
    completed(*hit);
    return;
  }
  // On the file queue, behind the queued writes; the completion runs elsewhere
  // so that it may call back into the cache.
  fileQueue_->async([binding, key, completed = std::move(completed)]() mutable {
    auto stored = binding->find(key);
    if (!stored) stored = readFromFile(binding->dbPath, key);
    rt::globalQueue()->async([completed = std::move(completed), stored = std::move(stored)] {
      completed(stored ? std::optional<rt::Json>(*stored) : std::nullopt);
    });
  });
}

void SVModelManager::storeValue(const std::shared_ptr<Binding>& binding, const rt::Json& value,
                                const std::string& key) {
  storeValue(binding, rt::Json(value), key);
}

void SVModelManager::storeValue(const std::shared_ptr<Binding>& binding, rt::Json&& value, const std::string& key,
                                std::optional<ListForm> form) {
  auto shared = std::make_shared<const rt::Json>(std::move(value));
  binding->put(key, shared);
  enqueue([path = binding->dbPath, value = std::move(shared), key, form = std::move(form)] {
    if (form) {
      writeListToFile(path, *value, key, *form);
    } else {
      writeToFile(path, *value, key);
    }
  });
}

void SVModelManager::setValue(const std::optional<rt::Json>& value, const std::string& key) {
  if (!value || key.empty()) return;
  storeValue(currentBinding(), *value, key);
}

void SVModelManager::setValue(rt::Json value, const std::string& key, ListForm form) {
  if (key.empty()) return;
  storeValue(currentBinding(), std::move(value), key, std::move(form));
}

void SVModelManager::deleteForKey(const std::string& key) {
  if (key.empty()) return;
  auto binding = currentBinding();
  binding->erase(key);
  enqueue([path = binding->dbPath, key] {
    updateFile(path, kDeleteSql, {key});
    removeListFile(path, key);
  });
}

void SVModelManager::deleteAllCache() {
  auto binding = currentBinding();
  binding->clear();
  enqueue([path = binding->dbPath] {
    updateFile(path, kDeleteAllSql, {});
    if (!path.empty() && rt::Files::exists(listFolderOf(path))) (void)rt::Files::removeItem(listFolderOf(path));
  });
}

void SVModelManager::clearCache() { currentBinding()->clear(); }

void SVModelManager::releaseUser() {
  std::lock_guard<std::mutex> guard(mutex_);
  binding_.reset();
}

std::filesystem::path SVModelManager::dbPath() { return currentBinding()->dbPath; }

void SVModelManager::setMemoryCapacity(size_t entries) {
  std::shared_ptr<Binding> binding;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    capacity_ = entries;
    binding = binding_;
  }
  if (binding) binding->setCapacity(entries);
}
