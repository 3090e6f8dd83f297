/*
 * Builds the demo pupil's homework rows as JSON and hands them to the English routes. Two row
 * builders serve seed(), which stores one array per route path for the given pupil. The two fixed
 * deadlines sort the rows into the current and the past lists, so the pairing of path and deadline
 * is what keeps the lists consistent.
 */
#include "tools/run/DemoHomework.h"

#include <string>

#include "tools/backend/http/routes/EnglishRoutes.h"

namespace {

// Noon UTC, so that the deadline's date reads the same in every time zone.
constexpr long long kNextTerm = 1909051200000LL;  // 2030-06-30
constexpr long long kLastTerm = 1435665600000LL;  // 2015-06-30

// A score below zero means not marked yet: the remark is then empty and remarkType is -1, though
// the -1 itself is still sent as the score. With 86.4 the praise text and remarkType 0 go out
// instead.
rt::Json reading(int id, long long endTime, long long addTime, double score, int msgType, const std::string& msg,
                 int ntype, const std::string& name) {
  return {{"detId", id},         {"workId", id + 100}, {"worknum", 3},         {"msgType", msgType},
          {"ntype", ntype},      {"endTime", endTime}, {"remark", score < 0 ? "" : "读得很好"},
          {"addTime", addTime},  {"msgcont", msg},     {"remarkType", score < 0 ? -1 : 0},
          {"score", score},      {"workName", name}};
}

rt::Json exam(int id, long long endTime, int status, double score, int noteType, const std::string& note,
              const std::string& chapter) {
  // The exam opens seven days (604800000 ms) before its deadline, so kNextTerm gives a start at
  // noon UTC on 2030-06-23.
  return {{"id", id},           {"publishId", id + 50}, {"bookId", 7},          {"bookName", "初中英语听说模拟"},
          {"chapterId", id + 200}, {"chapterName", chapter}, {"beginTime", endTime - 604800000LL},
          {"endTime", endTime}, {"status", status},     {"totalScore", score},  {"noteType", noteType},
          {"note", note},       {"commentType", -1},    {"comment", ""}};
}

}  // namespace

void DemoHomework::seed(backend::EnglishRoutes& english, std::int64_t pupil) {
  english.setData("/v2/speeking/get_list_studentwork_by_uid", pupil,
                  rt::Json::array({reading(1, kNextTerm, 1, -1, 0, "先听录音，再跟读两遍", 1, "Unit 1 Hello"),
                                   reading(2, kNextTerm, 1, 86.4, 0, "先听录音，再跟读两遍", 0, "Unit 1 单词"),
                                   reading(3, kNextTerm, 2, -1, -1, "", 2, "Unit 2 My family")}));
  english.setData("/v2/speeking/get_list_student_history_work", pupil,
                  rt::Json::array({reading(4, kLastTerm, 3, 92, 0, "注意语调", 3, "Unit 0 Greetings"),
                                   reading(5, kLastTerm, 3, -1, 0, "注意语调", 0, "Unit 0 单词"),
                                   reading(6, kLastTerm, 3, -1, 0, "注意语调", 1, "Unit 0 Say hello")}));
  english.setData("/v2/simulation/get_list_work", pupil,
                  rt::Json::array({exam(11, kNextTerm, 0, 0, 0, "限时完成，不要暂停", "模拟试卷一")}));
  // Ids 12 and 13 must match the ids under which DemoPaperReview and DemoMockExam set their
  // papers, as id 11 above must match DemoMockExam::kHomeworkId.
  english.setData("/v2/simulation/get_list_endwork", pupil,
                  rt::Json::array({exam(12, kLastTerm, 1, 78.5, -1, "", "模拟试卷零"),
                                   exam(13, kLastTerm, 0, 0, -1, "", "模拟试卷二")}));
}
