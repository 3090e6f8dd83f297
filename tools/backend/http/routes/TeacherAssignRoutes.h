#pragma once

// What the teacher's assigning reads in the stand-in, on the API host, keyed
// by the query as the module's server keys it (the generic English reading
// routes answer the same paths with one list per user; these replace them):
//   GET "/v2/speeking/getbook_unitlist_by_bookid"            "bookId": the book's units
//   GET "/v2/speeking/get_words_by_unit_id"                  "bookId", "unitId": its words
//   GET "/v2/speeking/getunit_content_by_unitIdand_bookId"   "bookId", "unitId": its paragraphs
//   GET "/v2/simulation/get_BookPaperList"                   "bookId", "type": a paper list
// Each needs a module account's token and open id (errcode 401 otherwise)
// and answers {"ret":0,"errcode":0,"msg":"","data": the list set, else []}.
// Thread-safe (routes run on server threads).

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/core/Json.h"

namespace backend {

class EnglishRoutes;
class HttpBackend;

class TeacherAssignRoutes {
 public:
  static constexpr const char* kUnitsPath = "/v2/speeking/getbook_unitlist_by_bookid";
  static constexpr const char* kWordsPath = "/v2/speeking/get_words_by_unit_id";
  static constexpr const char* kParagraphsPath = "/v2/speeking/getunit_content_by_unitIdand_bookId";
  static constexpr const char* kPapersPath = "/v2/simulation/get_BookPaperList";
  // Answered by the generic English routes (data per teacher).
  static constexpr const char* kClassesPath = "/v2/speeking/get_teacher_class";
  static constexpr const char* kPublishReadAlongPath = "/v2/speeking/teacher_release_homework";
  static constexpr const char* kPublishMockExamPath = "/v2/simulation/publishWork";

  static std::shared_ptr<TeacherAssignRoutes> install(HttpBackend& backend, std::shared_ptr<EnglishRoutes> english);

  void setUnits(long long bookId, rt::Json units);
  void setWords(long long bookId, long long unitId, rt::Json words);
  void setParagraphs(long long bookId, long long unitId, rt::Json paragraphs);
  // type 2 the test list, 1 the text list
  void setPapers(long long bookId, int type, rt::Json papers);
  // The words set for a unit ([] when none).
  rt::Json words(long long bookId, long long unitId) const;

 private:
  rt::Json dataFor(const std::string& key) const;
  void set(const std::string& key, rt::Json data);

  mutable std::mutex mutex_;  // guards data_
  std::map<std::string, rt::Json> data_;
};

}  // namespace backend
