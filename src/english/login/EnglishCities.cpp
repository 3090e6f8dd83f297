/*
 * Answers city queries from a SQLite file, opening a connection for each call and closing it
 * before returning. Both queries share the same opening and row-reading helpers, and the path
 * lookup puts the file in place first.
 */
#include "english/login/EnglishCities.h"

#include <filesystem>
#include <memory>

#include "foundation/files/SVFileMange.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/storage/Files.h"

namespace {

std::unique_ptr<SQLiteConnection> openCities() {
  auto path = EnglishCities::databasePath();
  std::error_code error;
  // The path comes back even when the copy could not be made, so the file's presence is checked
  // again here.
  if (!path || !std::filesystem::exists(*path, error)) return nullptr;
  auto db = std::make_unique<SQLiteConnection>(*path);
  if (!db->open()) return nullptr;
  return db;
}

// Appends without clearing, so two queries can fill one section. A failed query adds nothing and a
// NULL name becomes "".
void appendRows(SQLiteConnection& db, const std::string& sql, const std::vector<rt::Json>& args,
                std::vector<EnglishCities::City>& out) {
  auto rows = db.executeQuery(sql, args);
  while (rows && rows->next()) {
    out.push_back({static_cast<long long>(rows->longLongIntForColumn("zonenum")),
                   rows->stringForColumn("zonestr").value_or("")});
  }
}

// The text as a LIKE pattern that matches it literally, with "\" as escape.
std::string literalPattern(const std::string& text) {
  std::string out;
  for (char c : text) {
    // For example, "5%_" becomes "5\%\_". Going byte by byte does not disturb UTF-8, whose
    // multi-byte characters contain no ASCII bytes.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> EnglishCities::databasePath() {
  auto folder = SVFileMange::getKelpaEnglish_FilePath();
  if (!folder) return std::nullopt;
  const auto target = *folder / kDatabaseName;
  std::error_code error;
  // An existing copy is left as it is, so a changed resource does not replace it.
  if (!std::filesystem::exists(target, error)) {
    if (auto source = rt::Bundle::main().pathForResource(kDatabaseName)) (void)rt::Files::copyItem(*source, target);
  }
  return target.string();
}

std::vector<std::vector<EnglishCities::City>> EnglishCities::sections() {
  std::vector<std::vector<City>> out;
  auto db = openCities();
  // Without a database the result has no sections at all, not 23 empty ones.
  if (!db) return out;
  out.emplace_back();
  // The first section takes two queries: the type 1 rows outside letter A, then the five named
  // cities.
  appendRows(*db, "SELECT * FROM province_city WHERE type=1 AND strsort!='A'", {}, out.back());
  appendRows(*db,
             "SELECT * FROM province_city WHERE zonestr='深圳市' OR zonestr='广州市' OR zonestr='南京市' OR "
             "zonestr='武汉市' OR zonestr='成都市'",
             {}, out.back());
  for (const char* letter = kSectionLetters; *letter; ++letter) {
    // Added before its query so that positions stay fixed: "J" is the ninth letter and is section
    // 9, even when empty.
    out.emplace_back();
    appendRows(*db, "SELECT * FROM province_city WHERE type=2 AND strsort=?", {std::string(1, *letter)}, out.back());
  }
  db->close();
  return out;
}

std::vector<EnglishCities::City> EnglishCities::search(const std::string& text) {
  std::vector<City> out;
  // An empty text would become the pattern "%%", which matches every name.
  if (text.empty()) return out;
  auto db = openCities();
  if (!db) return out;
  appendRows(*db, "SELECT * FROM province_city WHERE type=2 AND zonestr LIKE ? ESCAPE '\\'",
             {"%" + literalPattern(text) + "%"}, out);
  db->close();
  return out;
}
