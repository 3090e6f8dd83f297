/*
 * Looks up area names and codes in a SQLite file, opening a connection for each query and closing
 * it before returning. The path comes from readDatabase, which puts the file in place first, so
 * callers need no setup step. Both list queries share forEachAreaRow and differ only in how they
 * collect the rows; the full-name query instead climbs from a code to its parents, one row at a
 * time.
 */
#include "common/area/SVReadAreaDatabase.h"

#include <filesystem>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A loop of refrence codes in a damaged file must not make the walk endless.
constexpr int kAreaLevelsAtMost = 8;

// Codes may be stored as numbers or as text; both come out as text. Null or another kind gives an
// empty string.
std::string areaColumnText(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number()) return std::to_string(rt::longLongValue(value));
  return {};
}

std::int64_t areaColumnNumber(const rt::Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return rt::longLongValue(value);
  if (value.is_string()) {
    try {
      // Reads leading digits, so "12ab" gives 12; text without a number, or one too large, throws
      // and ends as 0.
      return std::stoll(value.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::unique_ptr<SQLiteConnection> openAreaDatabase() {
  auto db = std::make_unique<SQLiteConnection>(SVReadAreaDatabase::readDatabase(SVReadAreaDatabase::kDatabaseName));
  std::error_code error;
  // The error_code overload keeps a file system failure from throwing; it counts as a missing
  // file.
  if (!std::filesystem::exists(db->path(), error) || !db->open()) return nullptr;
  return db;
}

// Rows of a level, or the children of a code.
template <typename Row>
void forEachAreaRow(int type, std::int64_t reference, Row row) {
  auto db = openAreaDatabase();
  if (!db) return;
  const std::string table = SVReadAreaDatabase::kTableName;
  // With kByReference only the parent code filters the rows; with a level, `reference` is ignored.
  // Values are bound, while the table name, which SQL cannot bind, is a constant.
  auto rows = type == SVReadAreaDatabase::kByReference
                  ? db->executeQuery("SELECT * FROM " + table + " WHERE refrence=?", {reference})
                  : db->executeQuery("SELECT * FROM " + table + " WHERE type=?", {type});
  while (rows && rows->next()) row(areaColumnText(rows->objectForColumnIndex(1)), areaColumnText(rows->objectForColumnIndex(2)));
  // The result set is released before its connection closes, as SQLite expects statements to be
  // finished first.
  rows.reset();
  db->close();
}

}  // namespace

std::string SVReadAreaDatabase::readDatabase(const std::string& fileName) {
  const auto target = rt::Home::shared().documents() / fileName;
  std::error_code error;
  // Copies only when no file is there; an existing copy is used as it is, even if the resource
  // differs. The path is returned in either case.
  if (!std::filesystem::exists(target, error)) {
    if (auto source = rt::Bundle::main().pathForResource(fileName)) {
      (void)rt::Files::copyItem(*source, target);
    }
  }
  return target.string();
}

void SVReadAreaDatabase::quaryAreaDataBaseWithType(int type, std::int64_t reference, std::vector<std::string>* names,
                                                   std::vector<std::string>* codes) {
  // Both lists grow by one for each row, so equal indexes match if they started equally long.
  // Nothing is cleared here; callers empty the lists themselves.
  forEachAreaRow(type, reference, [&](const std::string& code, const std::string& name) {
    if (names) names->push_back(name);
    if (codes) codes->push_back(code);
  });
}

void SVReadAreaDatabase::quaryAreaDatabaseWithType(int type, std::int64_t reference,
                                                   std::map<std::string, std::string>& dic) {
  // Entries already in `dic` stay, and a repeated code keeps the last name read.
  forEachAreaRow(type, reference, [&](const std::string& code, const std::string& name) { dic[code] = name; });
}

std::optional<std::string> SVReadAreaDatabase::queryAreaStringWithAreaCode(std::int64_t code) {
  auto db = openAreaDatabase();
  if (!db) return std::nullopt;
  std::optional<std::string> name;
  auto rows = db->executeQuery(std::string("SELECT zoneStr from ") + kTableName + " where zonenum=?", {code});
  // A row with a null name gives an empty string, which keeps it distinct from a code without a
  // row.
  if (rows && rows->next()) name = rows->stringForColumn("zoneStr").value_or("");
  rows.reset();
  db->close();
  return name;
}

std::optional<std::string> SVReadAreaDatabase::queryFullAreaStringWithAreaCode(std::int64_t code,
                                                                              const std::optional<std::string>& tail) {
  auto db = openAreaDatabase();
  if (!db) return std::nullopt;
  // `text` starts as the tail but `result` stays empty until a row is found, so an unknown code
  // gives nothing, not the tail alone.
  std::optional<std::string> text = tail;
  std::optional<std::string> result;
  for (int level = 0; level < kAreaLevelsAtMost; ++level) {
    auto rows = db->executeQuery(std::string("SELECT * FROM ") + kTableName + " WHERE zonenum = ?", {code});
    if (!rows || !rows->next()) break;
    const std::string name = areaColumnText(rows->objectForColumnIndex(2));
    const std::int64_t type = areaColumnNumber(rows->objectForColumnIndex(3));
    const std::int64_t parent = areaColumnNumber(rows->objectForColumnIndex(4));
    // Names are put in front while climbing: county C, then its city B, then province A give "C",
    // "B、C", "A、B、C"; with tail T the first step gives "C、T".
    text = text ? name + "、" + *text : name;
    result = text;
    // Only levels 3 and 2 have a parent to follow. If the parent's row is missing, the next pass
    // stops and the names found so far are returned.
    if (type != 3 && type != 2) break;
    code = parent;
  }
  db->close();
  return result;
}
