/*
 * Ties a table helper to the signed-in user's database file and gives it shared statement runners.
 * The path is resolved once, in the constructor, so a helper keeps its file after a user change.
 * The default operations touch no connection; the runners use the one passed in and neither open
 * nor close it, which leaves both to the caller.
 */
#include "foundation/schema/SVDatabaseModels.h"

#include "foundation/schema/SVSQLiteCreate.h"

SVDatabaseModels::SVDatabaseModels() {
  if (auto path = SVSQLiteCreate::currentDatabasePath()) {
    db_ = SQLiteConnection::connectionWithPath(*path);
  }
}

SVDatabaseModels::~SVDatabaseModels() {
  // db_ is null when no path was found at construction.
  if (db_) db_->close();
}

bool SVDatabaseModels::insertWithArray(const rt::Json&) { return false; }
bool SVDatabaseModels::insertWithDisctionary(const rt::Json&) { return false; }
bool SVDatabaseModels::insert(const rt::Json&) { return false; }
bool SVDatabaseModels::remove(const rt::Json&) { return false; }
bool SVDatabaseModels::update(const rt::Json&, const rt::Json&) { return false; }
std::optional<rt::Json> SVDatabaseModels::selectWithQuery(const rt::Json&) { return std::nullopt; }
std::optional<rt::Json> SVDatabaseModels::selectNeedvierfy(const rt::Json&) { return std::nullopt; }
std::optional<rt::Json> SVDatabaseModels::select(const rt::Json&) { return std::nullopt; }
std::optional<rt::Json> SVDatabaseModels::select(const rt::Json&, const rt::Json&) {
  return std::nullopt;
}

std::optional<rt::Json> SVDatabaseModels::rowsOf(SQLiteConnection& db, const std::string& sql,
                                                 const std::vector<rt::Json>& args) {
  auto result = db.executeQuery(sql, args);
  // Nothing means the query did not run; a query that ran without matches gives an empty array
  // instead.
  if (!result) return std::nullopt;
  rt::Json rows = rt::Json::array();
  while (result->next()) rows.push_back(result->resultDictionary());
  return rows;
}

bool SVDatabaseModels::runInTransaction(SQLiteConnection& db, const std::string& sql,
                                        const std::vector<rt::Json>& args) {
  (void)db.beginTransaction();
  bool ok = db.executeUpdate(sql, args);
  (void)db.commit();
  // The answer reports the statement alone, not the begin or the commit.
  return ok;
}
