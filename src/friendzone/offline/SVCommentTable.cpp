/*
 * Runs the SQL of the comment queue on the inherited database handle. Each public method except
 * insert opens the database, does its work and closes it again, while insert expects an open one
 * and is wrapped by insertWithDisctionary. Reads go through selectRows, so an empty result and a
 * failure look alike to callers.
 */
#include "friendzone/offline/SVCommentTable.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

// Values are bound by position, so this order must match the column list in insert's SQL.
constexpr const char* kColumns[] = {"type", "messageID", "parentID", "userID", "time",
                                    "content", "replyMessageID", "date", "status"};

}  // namespace

bool SVCommentTable::insert(const rt::Json& row) {
  if (!db_ || !row.is_object()) return false;
  std::vector<rt::Json> values;
  for (const char* column : kColumns) values.push_back(row.contains(column) ? row.at(column) : rt::Json());
  return db_->executeUpdate(
      "INSERT OR REPLACE INTO comments ('type','messageID','parentID','userID','time','content','replyMessageID',"
      "'date','status') VALUES (?,?,?,?,?,?,?,?,?)",
      values);
}

bool SVCommentTable::insertWithDisctionary(const rt::Json& row) {
  if (!row.is_object() || row.empty() || !db_ || !db_->open()) return false;
  const bool ok = insert(row);
  db_->close();
  return ok;
}

std::optional<rt::Json> SVCommentTable::selectRows(const std::string& sql, const std::vector<rt::Json>& args) {
  if (!db_ || !db_->open()) return std::nullopt;
  // Closing comes before the result is checked, so a failed query also leaves the database closed.
  auto rows = rowsOf(*db_, sql, args);
  db_->close();
  if (!rows || !rows->is_array() || rows->empty()) return std::nullopt;
  return rows;
}

bool SVCommentTable::updateStatusWithID(const std::string& date, bool status) {
  if (!db_ || !db_->open()) return false;
  const bool ok = db_->executeUpdate("UPDATE comments SET status=? WHERE date=?", {status ? 1 : 0, date});
  db_->close();
  return ok;
}

bool SVCommentTable::updateCommentIdWithID(const std::string& date, const std::string& commentId) {
  if (!db_ || !db_->open()) return false;
  bool ok = db_->executeUpdate("UPDATE comments SET messageID=? WHERE date=?", {commentId, date});
  // With key "17" and id "88", the first statement gives row "17" the id 88; this one then changes
  // rows whose messageID is still "17". It is skipped when the first fails.
  if (ok) ok = db_->executeUpdate("UPDATE comments SET messageID=? WHERE messageID=?", {commentId, date});
  db_->close();
  return ok;
}

void SVCommentTable::clearHasFinished() {
  if (!db_ || !db_->open()) return;
  db_->executeUpdate("DELETE FROM comments WHERE status=1");
  db_->close();
}

std::optional<rt::Json> SVCommentTable::getRequestQueue() {
  return selectRows("SELECT * FROM comments WHERE status=0");
}

std::optional<std::string> SVCommentTable::getCommentBycommentID(const std::string& date) {
  auto rows = selectRows("SELECT * FROM comments WHERE status=1 AND date=?", {date});
  if (!rows) return std::nullopt;
  // selectRows gives no empty array, so row 0 exists here.
  const rt::Json& id = rt::valueForKey(rows->at(0), "messageID");
  if (id.is_null()) return std::nullopt;
  return rt::stringValue(id);
}
