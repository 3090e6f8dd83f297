#pragma once

// The English module's review routes for teachers in the stand-in, on the API
// host; each needs the module's token (a refusal is {"ret":1,"errcode":401}):
//   GET "/v2/speeking/get_teacher_currwork_by_uid" and
//   GET "/v2/simulation/get_work_report": the teacher's works of each kind,
//       paged by "pageindex" and "pagesize" (20 unless given)
//   GET "/v2/speeking/getteacher_work_detail" "detailid": a read-along work's
//       summary; "/v2/speeking/getstudent_work_detail" "detailid": its pupils
//   GET "/v2/simulation/get_paper_report" "publishId": a mock exam's pupils
//   GET "/v2/Simulation/list_answer" "doworkid": a pupil's spoken answers
//   GET "/v2/speeking/teacher_marking_all" "access_token", "uid", "swid",
//       "type", "msgcont" (percent-decoded three times): the comment is kept
//       on the pupil of that work id ("msgType" 0, "msgcont");
//       {"ret":0,"data":1,"msg":"success"}, or "data" 0 when no pupil has it
//   POST "/v2/speeking/setteacher_marking_all" (a JSON array of classes with
//       "detIdArr") and "/v2/simulation/marking_classwork_new" ("publishIds"):
//       the works named read "status" 1, their pupils "isMark" 1, and the
//       teacher's not-marked counts follow; {"ret":"0"} (or {"ret":"1"} while
//       marks are refused).
// Bodies are kept in order (EnglishRoutes::posted). Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/HttpExchange.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

class HttpBackend;

class TeacherReviewRoutes {
 public:
  static constexpr const char* kReadingWorksPath = "/v2/speeking/get_teacher_currwork_by_uid";
  static constexpr const char* kMockExamWorksPath = "/v2/simulation/get_work_report";
  static constexpr const char* kWorkSummaryPath = "/v2/speeking/getteacher_work_detail";
  static constexpr const char* kWorkPupilsPath = "/v2/speeking/getstudent_work_detail";
  static constexpr const char* kPaperReportPath = "/v2/simulation/get_paper_report";
  static constexpr const char* kAnswersPath = "/v2/Simulation/list_answer";
  static constexpr const char* kCommentPath = "/v2/speeking/teacher_marking_all";
  static constexpr const char* kReadingMarkPath = "/v2/speeking/setteacher_marking_all";
  static constexpr const char* kMockExamMarkPath = "/v2/simulation/marking_classwork_new";

  static std::shared_ptr<TeacherReviewRoutes> install(HttpBackend& backend,
                                                      std::shared_ptr<EnglishRoutes> english);

  // The teacher's works, newest first, as the lists answer them.
  void setWorks(std::int64_t teacherId, rt::Json reading, rt::Json mockExam);
  // A read-along work's summary and pupils, by its "detId".
  void setReadingWork(const std::string& detId, rt::Json summary, rt::Json pupils);
  // A mock exam's pupils, by its "publishId".
  void setPaperReport(const std::string& publishId, rt::Json pupils);
  // A pupil's answers, by the pupil's paper "id".
  void setAnswers(const std::string& doworkId, rt::Json answers);
  // Marks answer {"ret":"1"} while set.
  void setMarksRefused(bool refused);
  // A work of the teacher's lists, by kind and position.
  rt::Json work(std::int64_t teacherId, bool mockExam, size_t index) const;
  // Puts a work first in the teacher's list of its kind, or replaces the one
  // with its id ("detId", or "publishId" for a mock exam) where it stands.
  void putWork(std::int64_t teacherId, bool mockExam, rt::Json work);

  // Told after a comment or a mark was kept (never under the routes' lock),
  // so that what the pupils are served follows: a comment by the pupil's
  // work id ("swId"), its type and text; marks by the works' ids.
  struct Observer {
    std::function<void(const std::string& swId, int type, const std::string& text)> commented;
    std::function<void(const std::vector<std::string>& detIds)> readingMarked;
    std::function<void(const std::vector<std::string>& publishIds)> mockExamMarked;
  };
  void setObserver(Observer observer);

 private:
  HttpReply page(const HttpCall& call, const char* path) const;
  HttpReply markReading(const HttpCall& call);
  HttpReply comment(const HttpCall& call);
  HttpReply markMockExam(const HttpCall& call);
  void updateCounts(std::int64_t teacherId);  // mutex_ held

  std::shared_ptr<EnglishRoutes> english_;
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::int64_t, rt::Json> reading_;
  std::map<std::int64_t, rt::Json> mockExam_;
  std::map<std::string, rt::Json> summaries_;
  std::map<std::string, rt::Json> pupils_;
  std::map<std::string, rt::Json> reports_;
  std::map<std::string, rt::Json> answers_;
  bool refused_ = false;
  Observer observer_;
};

}  // namespace backend
