/*
 * Fills the review side of a teacher's homework with fixed sample data. Small helpers build the
 * JSON rows; the seed first sets the lists of works and exams, then the details behind them, each
 * stored under the id its list row carries, as text. Exam answers hang one level deeper, under the
 * id of a pupil's row in a paper report. Totals and rows are written separately, so a change to
 * one needs the other adjusted.
 */
#include "tools/run/DemoTeacherReview.h"

#include <memory>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/TeacherReviewRoutes.h"

namespace run {

namespace {

// The times are constants rather than offsets from the clock, so they are the same in each run.
constexpr long long kPublished = 1765500000000LL;  // a publication time, milliseconds
constexpr long long kDeadline = 1766160000000LL;
constexpr long long kDay = 86400000LL;

// The work id is the detail id plus 100, so 301 belongs to work 401. The detail id is the one that
// leads to the pupil rows set below.
rt::Json readingWork(int detId, int classId, const char* className, const char* name, int done,
                     int status, long long endTime) {
  return {{"detId", detId},         {"workId", detId + 100},
          {"className", className}, {"ntype", 1},
          {"stuCount", 3},          {"endTime", endTime},
          {"addTime", kPublished},  {"completeCount", done},
          {"classId", classId},     {"workName", name},
          {"status", status}};
}

// Two fields follow from the arguments: msgType is 0 with a comment and -1 with an empty one, and
// addTime is a day after publication, or 0 when nothing was read. The comment's first character is
// read directly, so pass "" for none, not a null pointer.
rt::Json readingPupil(const std::string& name, int detId, int readNum, int score, int isMark,
                      const char* comment) {
  return {{"userName", name},
          {"readNum", readNum},
          {"score", score},
          {"videoFile", ""},
          {"ispatch", false},
          {"msgcont", comment},
          {"msgType", comment[0] ? 0 : -1},
          {"isMark", isMark},
          {"addTime", readNum > 0 ? kPublished + kDay : 0},
          {"detId", detId},
          {"classId", 1},
          {"swId", detId * 10}};
}

// The book is fixed to 201, whose name here must equal the one DemoTeacherHomework composes for
// its first mock-exam book. Chapter ids are the publish id plus 50, such as 551 for 501.
rt::Json mockExam(int publishId, const char* chapter, int done, int status) {
  return {{"publishId", publishId},      {"classId", 1},
          {"className", "三年级一班"},   {"bookId", 201},
          {"chapterId", publishId + 50}, {"bookName", "听说模考 A 1"},
          {"chapterName", chapter},      {"endTime", kDeadline},
          {"createTime", kPublished},    {"completeNumber", done},
          {"publishNumber", 3},          {"status", status}};
}

}  // namespace

std::shared_ptr<backend::TeacherReviewRoutes> DemoTeacherReview::seed(backend::HttpBackend& http,
                             std::shared_ptr<backend::EnglishRoutes> english,
                             std::int64_t teacherId, const std::string& pupilName) {
  auto review = backend::TeacherReviewRoutes::install(http, std::move(english));
  // The first array holds read-along works, the second mock exams. Work 304 ends seven days before
  // the others, which is still about 15 hours after the shared publication time.
  review->setWorks(
      teacherId,
      rt::Json::array(
          {readingWork(301, 1, "三年级一班", "Unit 1 Hello 跟读", 2, 0, kDeadline),
           readingWork(302, 1, "三年级一班", "Unit 1 单词跟读", 1, 0, kDeadline),
           readingWork(303, 2, "三年级二班", "Unit 2 Colours 跟读", 0, 0, kDeadline),
           readingWork(304, 1, "三年级一班", "Starter 跟读", 3, 1, kDeadline - 7 * kDay)}),
      rt::Json::array(
          {mockExam(501, "第一套 听力与口语", 2, 0), mockExam(502, "第二套 听力与口语", 1, 1)}));
  // The key is the detId of the list row. Its completeCount of 2 agrees with the two rows here
  // whose readNum is above 0.
  review->setReadingWork(
      "301", {{"detailId", 301}, {"average", 86.5}, {"standardCount", 2}, {"stuCount", 3}},
      rt::Json::array({readingPupil(pupilName, 301, 2, 92, 0, "读得很流利"),
                       readingPupil("李雷", 301, 1, 78, 0, ""),
                       readingPupil("王明", 301, 0, 0, 0, "")}));
  review->setReadingWork(
      "302", {{"detailId", 302}, {"average", 70.0}, {"standardCount", 1}, {"stuCount", 3}},
      rt::Json::array({readingPupil(pupilName, 302, 1, 70, 0, ""),
                       readingPupil("李雷", 302, 0, 0, 0, ""),
                       readingPupil("王明", 302, 0, 0, 0, "")}));
  // With no readings, the row gets a time of 0 and a msgType of -1.
  review->setReadingWork("303",
                         {{"detailId", 303}, {"average", 0}, {"standardCount", 0}, {"stuCount", 3}},
                         rt::Json::array({readingPupil("赵敏", 303, 0, 0, 0, "")}));
  // The marked case: the list row has status 1, and the pupil's row has isMark 1 along with a
  // comment.
  review->setReadingWork(
      "304", {{"detailId", 304}, {"average", 88.0}, {"standardCount", 3}, {"stuCount", 3}},
      rt::Json::array({readingPupil(pupilName, 304, 1, 95, 1, "很好")}));
  // The id passed in names one pupil's sitting of a paper, not the pupil: the same name appears
  // under 601 and 604.
  const auto examPupil = [](const std::string& name, int id, int status, double objective,
                            double subjective) {
    return rt::Json{{"userName", name},
                    {"status", status},
                    {"objectiveQuesScore", objective},
                    {"subjectiveQuesScore", subjective},
                    {"createTime", kPublished + kDay},
                    {"id", id}};
  };
  // Keyed by the publishId from the exam list. The two rows with status 1 match that exam's
  // completeNumber of 2.
  review->setPaperReport(
      "501", rt::Json::array({examPupil(pupilName, 601, 1, 18, 12.5),
                              examPupil("李雷", 602, 1, 15, 10), examPupil("王明", 603, 0, 0, 0)}));
  review->setPaperReport("502", rt::Json::array({examPupil(pupilName, 604, 1, 20, 14)}));
  // 601 is the demo pupil's row in report 501, so renumbering that row means changing this key
  // too.
  review->setAnswers("601",
                     rt::Json::array({{{"types", 2}, {"id", 701}, {"fileUrl", "demo-answer-1"}},
                                      {{"types", 3}, {"id", 702}, {"fileUrl", "demo-answer-2"}},
                                      {{"types", 4}, {"id", 703}, {"fileUrl", "demo-answer-3"}}}));
  return review;
}

}  // namespace run
