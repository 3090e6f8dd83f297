#pragma once

// The standard user-defaults store: the application's persistent key-value
// preferences, shared by the whole program. Values are rt::Json values that a
// property list can hold (see PropertyList: no null, dates as {"$date": ...},
// data as binary).
//
// Kept in memory and persisted per application home in
// Library/Preferences/<bundle identifier>.plist (an XML property list, file
// mode 0600 since the session keeps secrets in it). synchronize() writes the
// whole store when it changed, atomically (a reader sees the old or the new
// file); the store also writes itself at a reset (rt::Singletons) and at exit.
// The file is read at the first use after start or after a reset; an unreadable
// file is moved aside to "<name>.corrupt" (logged) and the store starts empty.
//
// Reads are tolerant, like the platform's: integerForKey of the text "12" is
// 12, boolForKey of "YES" is true, a missing key reads as 0, false or nothing.
// Setting null removes the key; a value holding a nested null (or anything else
// without a property-list form) is refused: logged, the old value kept.
//
// Process-wide singleton, thread-safe; failures are logged and reported by
// synchronize() returning false. Nothing throws.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace rt {

class UserDefaults {
 public:
  static UserDefaults& standard();

  void setObject(std::string_view key, const Json& value);
  void setString(std::string_view key, std::string_view value);
  void setInteger(std::string_view key, std::int64_t value);
  void setDouble(std::string_view key, double value);
  void setBool(std::string_view key, bool value);
  void removeObjectForKey(std::string_view key);

  // The stored value; null when absent.
  Json objectForKey(std::string_view key);
  // A text as is, a number as its text; nothing for anything else.
  std::optional<std::string> stringForKey(std::string_view key);
  std::int64_t integerForKey(std::string_view key);
  double doubleForKey(std::string_view key);
  bool boolForKey(std::string_view key);
  // The object or array stored; null when absent or of another kind.
  Json dictionaryForKey(std::string_view key);
  Json arrayForKey(std::string_view key);
  // A copy of every entry.
  Json dictionaryRepresentation();

  // Writes the store to its file when it changed since the last write; true
  // when the file holds every entry afterwards.
  bool synchronize();
  // The file of the current home.
  std::filesystem::path filePath();

 private:
  UserDefaults();
  void loadLocked();
  // Writes the entries if dirty; call with writeMutex_ held, not mutex_.
  bool flush();

  std::mutex writeMutex_;  // serialises file writes, so that a newer snapshot is never overwritten by an older one
  std::mutex mutex_;       // guards everything below
  bool loaded_ = false;
  bool dirty_ = false;
  std::filesystem::path path_;
  Json values_ = Json::object();
  ResetHook resetHook_;
};

}  // namespace rt
