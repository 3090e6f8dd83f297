/*
 * Serves lists out of one map whose text key joins the request path with two numbers. The setters
 * and the GET handler both build that key with keyOf, so a list set for a book and unit is found
 * by the query naming the same two. The handler asks the shared EnglishRoutes for the account
 * before it reads the map. Reads and writes of the map go through dataFor and set, which take the
 * mutex.
 */
#include "tools/backend/http/routes/TeacherAssignRoutes.h"

#include <cstdlib>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

namespace {

// An absent or non-numeric parameter becomes 0, so such a call looks up the key ending in 0 and
// gets [] unless something was set there.
long long number(const HttpCall& call, const char* key) {
  return std::strtoll(call.queryValue(key).value_or("0").c_str(), nullptr, 10);
}

// For kWordsPath, book 7 and unit 3 the key is the path followed by "|7|3"; with b left out it
// ends in "|7|0".
std::string keyOf(const char* path, long long a, long long b = 0) {
  return std::string(path) + "|" + std::to_string(a) + "|" + std::to_string(b);
}

}  // namespace

std::shared_ptr<TeacherAssignRoutes> TeacherAssignRoutes::install(HttpBackend& backend,
                                                                  std::shared_ptr<EnglishRoutes> english) {
  auto routes = std::make_shared<TeacherAssignRoutes>();
  auto serve = [english, routes](const char* path, const char* first, const char* second) {
    return [english, routes, path, first, second](const HttpCall& call) {
      if (!english->accountOf(call)) {
        return HttpReply::json({{"ret", 1}, {"errcode", 401}, {"msg", "access_token 无效"}});
      }
      // The units path passes no second name, and the 0 used then matches the default b in
      // setUnits.
      const std::string key = keyOf(path, number(call, first), second ? number(call, second) : 0);
      return HttpReply::json({{"ret", 0}, {"errcode", 0}, {"msg", ""}, {"data", routes->dataFor(key)}});
    };
  };
  backend.api().route("GET", kUnitsPath, serve(kUnitsPath, "bookId", nullptr));
  backend.api().route("GET", kWordsPath, serve(kWordsPath, "bookId", "unitId"));
  backend.api().route("GET", kParagraphsPath, serve(kParagraphsPath, "bookId", "unitId"));
  backend.api().route("GET", kPapersPath, serve(kPapersPath, "bookId", "type"));
  return routes;
}

void TeacherAssignRoutes::setUnits(long long bookId, rt::Json units) { set(keyOf(kUnitsPath, bookId), std::move(units)); }

void TeacherAssignRoutes::setWords(long long bookId, long long unitId, rt::Json words) {
  set(keyOf(kWordsPath, bookId, unitId), std::move(words));
}

rt::Json TeacherAssignRoutes::words(long long bookId, long long unitId) const {
  return dataFor(keyOf(kWordsPath, bookId, unitId));
}

void TeacherAssignRoutes::setParagraphs(long long bookId, long long unitId, rt::Json paragraphs) {
  set(keyOf(kParagraphsPath, bookId, unitId), std::move(paragraphs));
}

void TeacherAssignRoutes::setPapers(long long bookId, int type, rt::Json papers) {
  set(keyOf(kPapersPath, bookId, type), std::move(papers));
}

rt::Json TeacherAssignRoutes::dataFor(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = data_.find(key);
  return it == data_.end() ? rt::Json::array() : it->second;
}

void TeacherAssignRoutes::set(const std::string& key, rt::Json data) {
  std::lock_guard lock(mutex_);
  data_[key] = std::move(data);
}

}  // namespace backend
