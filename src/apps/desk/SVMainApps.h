#pragma once

// SVMainApps: the desk-app store, one SQLite file per user at
// Documents/Deskdb/<user id>/deskDB.sqlite with the table SVUserData, one row
// per desk entry (People), read in insertion order. The file is chosen anew
// at every call from the signed-in user (CurrentUser) and opened and closed
// around its one statement; every value reaches SQLite as a bound parameter.
//
// Process-wide (DbObject()), holding no state. Called on the main thread.
// No operation reports a failure: with nobody signed in, no file, no table
// or a failing statement, a write does nothing and a read finds no rows (an
// empty list, or nothing from the existence queries).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/desk/People.h"
#include "platform/runtime/core/Json.h"

class SQLiteConnection;

class SVMainApps {
 public:
  using PeopleList = std::vector<std::shared_ptr<People>>;

  static std::shared_ptr<SVMainApps> DbObject();

  // Makes the user's folder, file and table when missing.
  void createTable();
  void addPeople(const People& people);
  PeopleList getAllPeople();
  PeopleList getPeopleDataFromDb(int source);
  std::optional<PeopleList> isAppExistWithUsable(int usable, int source);
  std::optional<PeopleList> isAppExistsWithAppId(const std::string& appId);
  std::optional<PeopleList> isappExistOfappId(const std::string& appId, int source);
  // The rows of the entry's appId on the personal page.
  void deletePersonApp(const People& people);
  // An entry with an indicate loses the rows of that indicate, whatever their
  // source; otherwise the rows of its appId and the given source go.
  void deleteRecordFromDatabase(const People& people, int source);
  // Every removable personal app; built-in rows stay.
  void deleteAllPersonApp();
  void deleteAllSchoolApp();

  // A server list rewrite in one transaction on one opening of the file:
  // the removable personal apps (source kPersonal) or the school apps
  // (kSchool) are replaced by `apps`, in order. Either the whole list is
  // stored or the old rows stay.
  void replaceApps(int source, const PeopleList& apps);

  // The user's file; nothing when nobody is signed in.
  static std::optional<std::filesystem::path> databasePath();

 private:
  std::shared_ptr<SQLiteConnection> openForUser();
  PeopleList query(const char* sql, const std::vector<rt::Json>& args);
  void update(const char* sql, const std::vector<rt::Json>& args);
};
