/*
 * Keeps the preferences in one Json object that is loaded lazily and written back as a whole. The
 * public methods that touch the entries lock mutex_ and call loadLocked first; setters mark the
 * store dirty, and synchronize later writes a snapshot through flush. When both mutexes are
 * needed, writeMutex_ is taken before mutex_, and the file is written without holding mutex_, so
 * readers do not wait for the disk.
 */
#include "platform/runtime/storage/UserDefaults.h"

#include <cstdlib>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/values/JsonValue.h"

namespace rt {
namespace fs = std::filesystem;

UserDefaults::UserDefaults()
    : resetHook_([this] {
        // Runs before the lock is taken, because flush locks mutex_ itself and the mutex is not
        // recursive. Clearing loaded_ afterwards makes the next use work out the path again and
        // read that file.
        synchronize();
        std::lock_guard lock(mutex_);
        loaded_ = false;
        dirty_ = false;
        values_ = Json::object();
        path_.clear();
      }) {}

UserDefaults& UserDefaults::standard() {
  static UserDefaults* defaults = [] {
    auto* made = new UserDefaults();  // deliberately leaked: still written by the exit handler
    // Registered inside the initializer but run at exit, when the static is already set, so
    // calling standard() there is fine.
    std::atexit([] { standard().synchronize(); });
    return made;
  }();
  return *defaults;
}

void UserDefaults::loadLocked() {
  if (loaded_) return;
  // Set before reading, so a file that fails to load is not tried again on every call.
  loaded_ = true;
  dirty_ = false;
  values_ = Json::object();
  path_ = Home::shared().library() / "Preferences" / (Bundle::main().bundleIdentifier() + ".plist");
  if (Files::exists(path_)) {
    Result<Json> read = PropertyList::readFile(path_);
    if (read.ok() && read->is_object()) {
      values_ = std::move(read).value();
    } else {
      fs::path aside = path_;
      aside += ".corrupt";
      std::error_code ec;
      // Moving the bad file away keeps its content from being replaced by the next write. The
      // error_code overload keeps a failed rename from throwing.
      fs::rename(path_, aside, ec);
      Log::error("user defaults: {} is unreadable ({}); moved to {}, starting empty", path_.string(),
                 read.ok() ? "not a dictionary" : read.status().toString(), aside.string());
    }
  }
  resetHook_.arm();
}

void UserDefaults::setObject(std::string_view key, const Json& value) {
  if (value.is_null()) {
    removeObjectForKey(key);
    return;
  }
  // Checked before locking: it needs only the value, and building the trial tree would hold up
  // other threads.
  if (const Status checked = PropertyList::check(value); !checked.ok()) {
    Log::error("user defaults: the value for key \"{}\" not stored: {}", key, checked.toString());
    return;
  }
  std::lock_guard lock(mutex_);
  loadLocked();
  values_[std::string(key)] = value;
  dirty_ = true;
}

void UserDefaults::setString(std::string_view key, std::string_view value) { setObject(key, Json(value)); }
void UserDefaults::setInteger(std::string_view key, std::int64_t value) { setObject(key, Json(value)); }
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, Json(value)); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Json(value)); }

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  loadLocked();
  // Removing an absent key leaves the store unchanged and causes no write.
  if (values_.erase(std::string(key)) > 0) dirty_ = true;
}

Json UserDefaults::objectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto it = values_.find(std::string(key));
  // Returns a copy, so the caller can use it after the lock is released.
  return it == values_.end() ? Json() : *it;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) {
  Json value = objectForKey(key);
  if (value.is_string()) return value.get<std::string>();
  // A stored number 12 reads as a text through stringValue; arrays, objects, data and a missing
  // key give nothing.
  if (value.is_number() || value.is_boolean()) return stringValue(value);
  return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) { return longLongValue(objectForKey(key)); }
double UserDefaults::doubleForKey(std::string_view key) { return doubleValue(objectForKey(key)); }
bool UserDefaults::boolForKey(std::string_view key) { return boolValue(objectForKey(key)); }

Json UserDefaults::dictionaryForKey(std::string_view key) {
  Json value = objectForKey(key);
  // A date is stored as an object too and must not pass for a dictionary.
  return value.is_object() && !PropertyList::dateValue(value) ? value : Json();
}

Json UserDefaults::arrayForKey(std::string_view key) {
  Json value = objectForKey(key);
  return value.is_array() ? value : Json();
}

Json UserDefaults::dictionaryRepresentation() {
  std::lock_guard lock(mutex_);
  loadLocked();
  return values_;
}

fs::path UserDefaults::filePath() {
  std::lock_guard lock(mutex_);
  loadLocked();
  return path_;
}

bool UserDefaults::synchronize() {
  std::lock_guard writeLock(writeMutex_);
  return flush();
}

bool UserDefaults::flush() {
  Json snapshot;
  fs::path path;
  {
    std::lock_guard lock(mutex_);
    if (!loaded_ || !dirty_) return true;
    snapshot = values_;
    path = path_;
    // Cleared together with taking the snapshot, not after the write: an entry set while the file
    // is being written marks the store dirty again and goes out with the next synchronize.
    dirty_ = false;
  }
  Status written = Files::createDirectories(path.parent_path());
  if (written.ok()) written = PropertyList::writeFile(path, snapshot, fs::perms::owner_read | fs::perms::owner_write);
  if (written.ok()) return true;
  Log::error("user defaults: cannot write {}", written.toString());
  std::lock_guard lock(mutex_);
  dirty_ = true;  // keep the entries pending for the next synchronize
  return false;
}

}  // namespace rt
