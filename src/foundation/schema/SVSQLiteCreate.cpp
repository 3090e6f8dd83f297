/*
 * Puts the signed-in user's database file in place on demand and reports whether it is there.
 * doInitializtion stops early when the file exists; otherwise it runs createDatabase,
 * queryWithFile and createTables in that order, since the script works on the copied template. The
 * steps share no fields: each asks currentDatabasePath again, and with nobody signed in the result
 * is NO.
 */
#include "foundation/schema/SVSQLiteCreate.h"

#include "foundation/files/PrivateFiles.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/StringOps.h"

std::filesystem::path SVSQLiteCreate::databasePathForUser(const std::string& userId) {
  // The name ending in ".db" is a folder: user "42" gets 42.db/KELPA_2.0v.sqlite under the
  // documents folder.
  return rt::Home::shared().documents() / (userId + ".db") / "KELPA_2.0v.sqlite";
}

std::optional<std::filesystem::path> SVSQLiteCreate::currentDatabasePath() {
  std::optional<std::string> userId = CurrentUser::currentUserId();
  if (!userId) return std::nullopt;
  return databasePathForUser(*userId);
}

bool SVSQLiteCreate::createDatasbase() { return SVSQLiteCreate().doInitializtion(); }

bool SVSQLiteCreate::doInitializtion() {
  // The user's folder (made by the session) is owner-only, also when an older
  // run made it wider.
  if (auto path = currentDatabasePath(); path && rt::Files::isDirectory(path->parent_path())) {
    static_cast<void>(PrivateFiles::makeFolder(path->parent_path()));
  }
  if (isExist()) return true;
  if (createDatabase()) {
    std::vector<std::string> lines;
    // A missing or unreadable script gives no lines; createTables then only has to open the copy,
    // and the template's own content is what the user gets.
    if (auto script = rt::Bundle::main().pathForResource("KELPA", "sql")) {
      lines = queryWithFile(*script).value_or(std::vector<std::string>());
    }
    if (createTables(lines)) return true;
  }
  // Without this, isExist would accept a half-made file on the next call and the script would not
  // be run again.
  deleteDBFile();
  return false;
}

bool SVSQLiteCreate::isExist() const {
  auto path = currentDatabasePath();
  return path && rt::Files::exists(*path);
}

bool SVSQLiteCreate::createDatabase() {
  deleteDBFile();
  auto path = currentDatabasePath();
  auto source = rt::Bundle::main().pathForResource("KELPA", "sqlite");
  if (!path || !source) return false;
  // A copy would take the template's mode; the user's copy is owner-only from
  // its first byte.
  auto bytes = rt::Files::readAll(*source);
  return bytes.ok() && rt::Files::writeAtomically(*path, *bytes, PrivateFiles::kFileMode).ok();
}

std::optional<std::vector<std::string>> SVSQLiteCreate::queryWithFile(
    const std::filesystem::path& path) const {
  auto text = rt::Files::readAll(path);
  if (!text.ok()) return std::nullopt;
  return rt::split(*text, "\n");
}

bool SVSQLiteCreate::createTables(const std::vector<std::string>& statements) {
  auto path = currentDatabasePath();
  if (!path || !rt::Files::exists(*path)) return false;
  SQLiteConnection db(*path);
  if (!db.open()) return false;
  for (const auto& line : statements) {
    // Every statement fits on one line; only "" and " " are no statement.
    if (line.empty() || line == " ") continue;
    // Earlier lines may already have taken effect when one fails, so the file is closed and
    // removed as a whole.
    if (!db.executeUpdate(line)) {
      db.close();
      deleteDBFile();
      return false;
    }
  }
  db.close();
  return true;
}

void SVSQLiteCreate::deleteDBFile() {
  if (auto path = currentDatabasePath()) (void)rt::Files::removeItem(*path);
}
