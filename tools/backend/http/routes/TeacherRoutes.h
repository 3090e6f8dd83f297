#pragma once

// The English module's teacher counts in the stand-in, on the API host. Both
// carry only "access_token" (with "clientip=1" and "client_id=854201"), no
// open id, and answer for the teacher whose id the query names:
//   GET "/v2/speeking/get_teacher_work_notmarked_count" "teacherId":
//       {"ret":0,"data":{"notMarkedCount": the read-along works waiting}}
//   GET "/v2/simulation/get_publishWorkCount" "userid", "state=0":
//       {"ret":0,"data": the mock exams waiting}
//   GET "/v2/user/info" "userid" (with the account's token): {"ret":0,"data":
//       {"userId","userName","avatar": the address of the picture below}}
//   GET "/kelpa/teacher-avatar" "userid": a painted PNG picture
// The counts are the EnglishRoutes data set for the path and teacher (0 when
// unset); a token that is not the teacher's gets {"ret":1,"errcode":401}.
// Thread-safe (routes run on server threads).

#include <memory>

#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

class HttpBackend;

class TeacherRoutes {
 public:
  static constexpr const char* kReadingNotMarkedPath = "/v2/speeking/get_teacher_work_notmarked_count";
  static constexpr const char* kMockExamNotMarkedPath = "/v2/simulation/get_publishWorkCount";
  static constexpr const char* kUserInfoPath = "/v2/user/info";
  static constexpr const char* kPicturePath = "/kelpa/teacher-avatar";
  // The teacher's books ("data" set per teacher: an array), paged by
  // "pageIndex" and "pageSize".
  static constexpr const char* kReadingBooksPath = "/v2/speeking/get_booklist_by_teacherId";
  static constexpr const char* kMockExamBooksPath = "/v2/simulation/get_bookshelf";

  static void install(HttpBackend& backend, std::shared_ptr<EnglishRoutes> english);
};

}  // namespace backend
