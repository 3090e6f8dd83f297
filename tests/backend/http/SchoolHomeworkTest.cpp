// The school's homework in the stand-in: what a teacher publishes reaches the
// pupils of the chosen groups only, with its deadline and content; what a
// pupil hands in reaches the teacher's review with its score and recordings;
// comments and marks come back to the pupil.

#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <string>

#include "platform/runtime/values/JsonValue.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"
#include "tools/backend/http/routes/MockExamRoutes.h"
#include "tools/backend/http/routes/SchoolHomework.h"
#include "tools/backend/http/routes/TeacherAssignRoutes.h"
#include "tools/backend/http/routes/TeacherReviewRoutes.h"

namespace {

// Each pupil belongs to a different group, so a publication to kGroup can be checked both for
// reaching kPupil and for missing kOtherPupil.
constexpr std::int64_t kTeacher = 10, kPupil = 20, kOtherPupil = 30;
constexpr std::int64_t kGroup = 3021, kOtherGroup = 3011;
constexpr const char* kInTime = "/v2/speeking/get_list_studentwork_by_uid";
constexpr const char* kOverdue = "/v2/speeking/get_list_student_history_work";

// "yyyy-MM-dd HH:mm:ss" of a time `days` from now, in the machine's zone.
std::string deadline(int days) {
  // A day is 86400 seconds, so -1 means 24 hours ago. A clock change in between shifts the hour
  // shown, which does not matter to tests that need a time in the past or in the future, or
  // compare with this same text.
  const std::time_t when = std::time(nullptr) + days * 86400;
  std::tm tm{};
  localtime_r(&when, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Gives each test its own running server with one teacher, two pupils in different groups, a small
// word list and one exam paper. Tests talk to it over HTTP through call and data, and look at the
// teacher's side directly through review->work.
class SchoolHomeworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::HttpBackend::start();
    // A fatal failure here also keeps the test body from running, so tests may use server and the
    // route objects without checking them.
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
    // The accounts come first because the review, assign and exam routes are handed english, and
    // SchoolHomework at the end is handed all four. The Account values returned carry the tokens
    // that call sends later.
    english = backend::EnglishRoutes::install(*server);
    teacher = english->addAccount({kTeacher, "林老师", "pw", 1, 2, "", ""});
    pupil = english->addAccount({kPupil, "王小明", "pw", 1, 1, "", ""});
    other = english->addAccount({kOtherPupil, "李雷", "pw", 1, 1, "", ""});
    review = backend::TeacherReviewRoutes::install(*server, english);
    assign = backend::TeacherAssignRoutes::install(*server, english);
    exams = backend::MockExamRoutes::install(*server, english);
    // Three words are known for book 101, unit 1011, the same numbers publishReadAlong sends. It
    // picks "1,3", so "friend" must stay out of the pupil's list.
    assign->setWords(101, 1011,
                     rt::Json::array({{{"wId", 1}, {"words", "Hello"}},
                                      {{"wId", 2}, {"words", "friend"}},
                                      {{"wId", 3}, {"words", "goodbye"}}}));
    // The paper is stored under 11, the number also passed last to SchoolHomework::install below.
    // That link is what gives a published mock exam its paper.
    exams->setPaper(11, {{"listBookTemplate", rt::Json::array()}});
    school = backend::SchoolHomework::install(
        {english, review, assign, exams, "http://files.test/kelpa/", 11});
    // Membership decides who receives a publication, so it has to be in place before a test
    // publishes.
    school->addPupil(kGroup, kPupil);
    school->addPupil(kOtherGroup, kOtherPupil);
    // A seeded row stays after the published ones.
    english->setData(kInTime, kPupil, rt::Json::array({{{"detId", 1}, {"workName", "seeded"}}}));
  }

  // Sends one request as the given account and returns the parsed reply. Any method other than GET
  // is sent as a POST with the JSON body, and a call without a body then posts the text "null".
  rt::Json call(const std::string& method, const std::string& path,
                const backend::EnglishRoutes::Account& as, httplib::Params params = {},
                const rt::Json& body = nullptr) {
    httplib::Client api("127.0.0.1", server->endpoints().apiPort);
    // The credentials travel in the query for a POST too. Params is a multimap, so insert adds to
    // what the caller passed and replaces nothing: a test that passes its own access_token would
    // send two.
    params.insert({{"client_id", "854201"},
                   {"clientip", "1.2.3.4"},
                   {"access_token", as.accessToken},
                   {"openid", as.openId}});
    const auto target = httplib::append_query_params(path, params);
    auto reply =
        method == "GET" ? api.Get(target) : api.Post(target, body.dump(), "application/json");
    EXPECT_TRUE(reply) << path;
    // With no reply the result is null, and text that is not JSON gives a discarded value instead
    // of an exception.
    return reply ? rt::Json::parse(reply->body, nullptr, false) : rt::Json();
  }
  rt::Json data(const std::string& path, const backend::EnglishRoutes::Account& as,
                httplib::Params params = {}) {
    // The element is copied out before the temporary reply dies. A reply without data yields null,
    // which has size 0 and counts as empty.
    return call("GET", path, as, std::move(params))["data"];
  }

  // Publishes one unit to group 3021 and expects it to be accepted. The type says how the remark
  // is meant: "0" is text, "1" is the file key of a voice.
  void publishReadAlong(const std::string& endTime, const std::string& remark = "读三遍",
                        const std::string& type = "0") {
    // The ☆ sign separates the fields and ※ the practice modes, each a type and a number:
    // "1,3※3,80" becomes one work of type 1 with worknum 3 and one of type 3 with worknum 80. The
    // file names and the sentences are two parallel lists split by |, so they must have the same
    // length.
    const std::string course =
        "1,3※3,80☆Lesson 2 At school☆1☆u1p2s1|u1p2s2☆This is my school.|It is big.";
    // classList and strCourse are JSON sent as text inside the JSON body, hence the dump calls.
    // The class value joins the name and the group id, and it is the 3021 after the | that matches
    // kGroup.
    const rt::Json body = {{"bookId", "101"},
                           {"uid", std::to_string(kTeacher)},
                           {"endTime", endTime},
                           {"classList", rt::Json::array({{{"302", "三年级二班|3021"}}}).dump()},
                           {"strCourse", rt::Json::array({{{"1012", course}}}).dump()},
                           {"remark", remark},
                           {"type", type},
                           {"isWord", "1"},
                           {"wordNum", "2"},
                           {"strWord", "1,3"},
                           {"unitSub", "Unit 1 Hello"},
                           {"unitId", "1011"}};
    EXPECT_EQ(
        call("POST", backend::TeacherAssignRoutes::kPublishReadAlongPath, teacher, {}, body)["ret"],
        "0");
  }

  // Members are destroyed in reverse order, so the fixture lets go of its route objects before it
  // destroys the server they were installed on.
  std::unique_ptr<backend::HttpBackend> server;
  std::shared_ptr<backend::EnglishRoutes> english;
  std::shared_ptr<backend::TeacherReviewRoutes> review;
  std::shared_ptr<backend::TeacherAssignRoutes> assign;
  std::shared_ptr<backend::MockExamRoutes> exams;
  std::shared_ptr<backend::SchoolHomework> school;
  backend::EnglishRoutes::Account teacher, pupil, other;
};

// A read-along publication: the words and each paragraph mode become a work
// of the chosen group's pupil, with the deadline, the remark and the content
// the practice screens ask for; the other group's pupil gets nothing.
TEST_F(SchoolHomeworkTest, PublishedReadAlongReachesThePupilsOfTheChosenGroups) {
  // The text is kept because the rows are compared with this exact deadline further down; a second
  // call could fall in the next second.
  const std::string endTime = deadline(2);
  publishReadAlong(endTime);

  const rt::Json rows =
      data(kInTime, pupil, {{"pageIndex", "1"}, {"pageSize", "20"}, {"uId", "20"}});
  ASSERT_EQ(rows.size(), 4u) << rows.dump();  // words, follow-reading, recitation, the seeded row
  EXPECT_EQ(rt::stringValue(rows[3]["workName"]), "seeded");
  // Rows are keyed by type so that the checks do not depend on the order of the three works. Three
  // keys also prove three different types: 0 for the words, 1 and 3 for the two modes of the
  // course.
  std::map<int, rt::Json> byType;
  for (int i = 0; i < 3; ++i) byType[rt::intValue(rows[i]["ntype"])] = rows[i];
  ASSERT_EQ(byType.size(), 3u);
  EXPECT_EQ(rt::intValue(byType[1]["worknum"]), 3);
  EXPECT_EQ(rt::intValue(byType[3]["worknum"]), 80);
  EXPECT_EQ(rt::stringValue(byType[0]["workName"]), "Unit 1 Hello 单词");
  for (auto [type, row] : byType) {
    // A score of -1 marks a work that has not been handed in, which keeps it apart from a real 0.
    EXPECT_EQ(rt::longLongValue(row["score"]), -1);
    EXPECT_EQ(rt::intValue(row["msgType"]), 0);
    EXPECT_EQ(rt::stringValue(row["msgcont"]), "读三遍");
    std::tm tm{};
    strptime(endTime.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    // With -1, mktime works out itself whether daylight saving time applies on that day. Left at
    // 0, a summer deadline would be read as standard time and come out an hour off.
    tm.tm_isdst = -1;
    // Rows carry the deadline in milliseconds, while mktime counts seconds.
    EXPECT_EQ(rt::longLongValue(row["endTime"]), static_cast<long long>(std::mktime(&tm)) * 1000);
  }
  EXPECT_TRUE(data(kInTime, other).empty());
  EXPECT_TRUE(data(kOverdue, pupil).empty());
  // The count covers the three published works and leaves out the seeded row that the list shows.
  EXPECT_EQ(rt::intValue(data("/speeking/get_count_studentwork_by_uid", pupil)), 3);

  const rt::Json paragraph = data("/v2/speeking/get_work_detail_by_detid", pupil,
                                  {{"detid", rt::stringValue(byType[1]["detId"])}});
  EXPECT_EQ(rt::stringValue(paragraph["courseCont"]), "This is my school.|It is big.");
  EXPECT_EQ(rt::stringValue(paragraph["courseFile"]), "u1p2s1|u1p2s2");
  // Another pupil's work is not served to this one.
  EXPECT_TRUE(data("/v2/speeking/get_work_detail_by_detid", other,
                   {{"detid", rt::stringValue(byType[1]["detId"])}})
                  .empty());
  // Words are asked for by workId, whereas the paragraph above was asked for by detId; the two ids
  // are not interchangeable.
  const rt::Json words = data("/v2/speeking/get_words_by_workid", pupil,
                              {{"workId", rt::stringValue(byType[0]["workId"])}});
  ASSERT_EQ(words.size(), 2u) << words.dump();
  EXPECT_EQ(rt::stringValue(words[0]["words"]), "Hello");
  // No file name was given with the words in SetUp, so this one is made from the word itself, in
  // lower case.
  EXPECT_EQ(rt::stringValue(words[0]["wordFile"]), "word-hello");
  EXPECT_EQ(rt::stringValue(words[1]["words"]), "goodbye");

  // The teacher's review lists the three works of the class, none done.
  EXPECT_EQ(rt::intValue(review->work(kTeacher, false, 0)["completeCount"]), 0);
  EXPECT_EQ(rt::stringValue(review->work(kTeacher, false, 0)["className"]), "三年级二班");
  // Works are numbered from 0 and an index past the end gives null, so a work at 2 and none at 3
  // means exactly three. The search loops in later tests end on the same null.
  EXPECT_FALSE(review->work(kTeacher, false, 2).is_null());
  EXPECT_TRUE(review->work(kTeacher, false, 3).is_null());
}

TEST_F(SchoolHomeworkTest, PastDeadlineListsTheWorkAsOverdue) {
  // The deadline is a day old when the work is published, so the three works must appear in the
  // overdue list from the start and not in the current one.
  publishReadAlong(deadline(-1));
  EXPECT_EQ(data(kOverdue, pupil).size(), 3u);
  EXPECT_EQ(data(kInTime, pupil).size(), 1u);  // the seeded row
}

// A submission gives both sides the score and the teacher the recordings;
// the teacher's comment and mark come back.
TEST_F(SchoolHomeworkTest, SubmissionReachesTheReviewAndTheCommentReachesThePupil) {
  publishReadAlong(deadline(2));
  rt::Json paragraphRow;
  for (auto row : data(kInTime, pupil)) {
    if (rt::intValue(row["ntype"]) == 1) paragraphRow = row;
  }
  // The pupil's detId names this pupil's copy of the work. It is sent as detid when handing in and
  // as swid when the teacher comments.
  const std::string swId = rt::stringValue(paragraphRow["detId"]);
  // Someone else's submission for this work changes nothing.
  call("POST", "/v2/speeking/save_student_work_excerpt", other, {},
       {{"detid", swId}, {"score", "99"}, {"Videofile", "x"}});
  // The pupil hands in after the stranger's 99, so the one completion and the 73 checked below
  // also show that the 99 left no trace.
  EXPECT_EQ(call("POST", "/v2/speeking/save_student_work_excerpt", pupil, {},
                 {{"uid", "20"},
                  {"detid", swId},
                  {"score", "72.3"},
                  {"Videofile", "key-1|error|key-2"}})["data"],
            1);

  rt::Json work;
  // The pupil's row and the teacher's work share the workId, the link used here to find the right
  // one among the three.
  for (int i = 0; review->work(kTeacher, false, i).is_object(); ++i) {
    if (review->work(kTeacher, false, i)["workId"] == paragraphRow["workId"])
      work = review->work(kTeacher, false, i);
  }
  ASSERT_TRUE(work.is_object());
  EXPECT_EQ(rt::intValue(work["completeCount"]), 1);
  // On the teacher's side detId stands for the work of the class and is sent as detailid, so it
  // must not be mixed up with swId.
  const std::string detId = rt::stringValue(work["detId"]);
  const rt::Json pupils =
      data(backend::TeacherReviewRoutes::kWorkPupilsPath, teacher, {{"detailid", detId}});
  ASSERT_EQ(pupils.size(), 1u) << pupils.dump();
  EXPECT_EQ(rt::stringValue(pupils[0]["userName"]), "王小明");
  // The score is rounded up: 72.3 becomes 73, where rounding to the nearest would give 72.
  EXPECT_EQ(rt::intValue(pupils[0]["score"]), 73);
  EXPECT_EQ(rt::intValue(pupils[0]["readNum"]), 1);
  // The "error" entry is dropped and each remaining key gets the file server's prefix, so three
  // entries become two addresses in the same order.
  EXPECT_EQ(rt::stringValue(pupils[0]["videoFile"]),
            "http://files.test/kelpa/key-1|http://files.test/kelpa/key-2");
  EXPECT_NE(rt::longLongValue(pupils[0]["addTime"]), 0);
  // One pupil in the class has handed in, so the average equals that pupil's score.
  EXPECT_EQ(rt::doubleValue(data(backend::TeacherReviewRoutes::kWorkSummaryPath, teacher,
                                 {{"detailid", detId}})["average"]),
            73);

  // A written comment, then the mark of the work.
  httplib::Client api("127.0.0.1", server->endpoints().apiPort);
  // msgcont is percent-encoded before it goes into the query, and its own percent signs are
  // written as %25. A single decoding would therefore still leave escapes, while the rows below
  // must show plain characters.
  auto commented = api.Get(
      httplib::append_query_params(backend::TeacherReviewRoutes::kCommentPath,
                                   {{"access_token", teacher.accessToken},
                                    {"uid", std::to_string(kTeacher)},
                                    {"swid", swId},
                                    {"type", "0"},
                                    {"msgcont", "%25E8%25AF%25BB%25E5%25BE%2597%25E5%25A5%25BD"}}));
  ASSERT_TRUE(commented);
  EXPECT_EQ(rt::intValue(rt::Json::parse(commented->body)["data"]), 1) << commented->body;
  // Marking takes the detId of the class's work, not the pupil's swId, and allows several in one
  // request.
  const rt::Json marked =
      call("POST", backend::TeacherReviewRoutes::kReadingMarkPath, teacher, {},
           rt::Json::array({{{"detIdArr", rt::Json::array({{{"detId", detId}}})}}}));
  EXPECT_EQ(marked["ret"], "0");

  for (auto row : data(kInTime, pupil)) {
    if (rt::stringValue(row["detId"]) != swId) continue;
    EXPECT_EQ(rt::intValue(row["score"]), 73);
    EXPECT_EQ(rt::intValue(row["remarkType"]), 0);
    EXPECT_EQ(rt::stringValue(row["remark"]), "读得好");
  }
  const rt::Json after =
      data(backend::TeacherReviewRoutes::kWorkPupilsPath, teacher, {{"detailid", detId}});
  EXPECT_EQ(rt::intValue(after[0]["isMark"]), 1);
  EXPECT_EQ(rt::stringValue(after[0]["msgcont"]), "读得好");
  // Commenting and marking must leave the score as it was handed in.
  EXPECT_EQ(rt::intValue(after[0]["score"]), 73);
}

// A voice (a remark published with a homework, a comment on a pupil's work)
// comes as the file key of its upload and reaches the rows as its address on
// the file server; a voice without a key is no remark.
TEST_F(SchoolHomeworkTest, VoiceRemarksAndCommentsReachTheRowsAsFileServerAddresses) {
  publishReadAlong(deadline(2), "remark-key", "1");
  // No search by type is needed here, because the remark is attached to each work of the
  // publication and the first row serves as well as another.
  rt::Json row = data(kInTime, pupil)[0];  // the newest: the words
  EXPECT_EQ(rt::intValue(row["msgType"]), 1);
  EXPECT_EQ(rt::stringValue(row["msgcont"]), "http://files.test/kelpa/remark-key");
  const std::string swId = rt::stringValue(row["detId"]);

  httplib::Client api("127.0.0.1", server->endpoints().apiPort);
  auto commented = api.Get(httplib::append_query_params(backend::TeacherReviewRoutes::kCommentPath,
                                                        {{"access_token", teacher.accessToken},
                                                         {"uid", std::to_string(kTeacher)},
                                                         {"swid", swId},
                                                         {"type", "1"},
                                                         {"msgcont", "comment-key"}}));
  ASSERT_TRUE(commented);
  EXPECT_EQ(rt::intValue(rt::Json::parse(commented->body)["data"]), 1) << commented->body;
  // The type sent with the comment decides how the text is kept: with "1" the key comes back as an
  // address, where the previous test sent "0" and got its text back.
  for (auto mine : data(kInTime, pupil)) {
    if (rt::stringValue(mine["detId"]) != swId) continue;
    EXPECT_EQ(rt::intValue(mine["remarkType"]), 1);
    EXPECT_EQ(rt::stringValue(mine["remark"]), "http://files.test/kelpa/comment-key");
  }
  // The teacher's review plays the comment from the same address.
  rt::Json reviewed;
  // The test knows only the pupil's swId, so it goes through the pupils of each work until one
  // carries it.
  for (int i = 0; review->work(kTeacher, false, i).is_object(); ++i) {
    const rt::Json work = review->work(kTeacher, false, i);
    for (auto one : data(backend::TeacherReviewRoutes::kWorkPupilsPath, teacher,
                         {{"detailid", rt::stringValue(work["detId"])}})) {
      if (rt::stringValue(one["swId"]) == swId) reviewed = one;
    }
  }
  EXPECT_EQ(rt::intValue(reviewed["msgType"]), 1) << reviewed.dump();
  EXPECT_EQ(rt::stringValue(reviewed["msgcont"]), "http://files.test/kelpa/comment-key");

  struct Case {
    const char* note;
    int noteType;
    int listed;
    const char* shown;
  };
  // Publishing and listing number the kinds differently: a voice is sent as 2 and listed as 1, a
  // text is sent as 1 and listed as 0, and -1 means no remark. The phrase 无留言 is itself taken as
  // no remark, so it is listed as -1 with an empty note.
  const Case cases[] = {{"note-key", 2, 1, "http://files.test/kelpa/note-key"},
                        {"", 2, -1, ""},
                        {"无留言", 1, -1, ""},
                        {"按时完成", 1, 0, "按时完成"}};
  for (const Case& c : cases) {
    // The note is also sent as m_Item4, which comes back as chapterName. The publications pile up
    // on one server, so this name is how the loop below picks out the row of the current case.
    const rt::Json body = {
        {"bookID", 201},
        {"userId", kTeacher},
        {"endTime", deadline(3)},
        {"selClass", rt::Json::array({{{"m_Item1", "302"}, {"m_Item2", "三年级二班"}, {"m_Item3", "3021"}}}).dump()},
        {"content", rt::Json::array({{{"m_Item1", "201"}, {"m_Item2", "听说模考"}, {"m_Item3", "20101"}, {"m_Item4", c.note}}})
                        .dump()},
        {"note", c.note},
        {"noteType", c.noteType},
        {"publishKind", 2},
        {"bookName", "听说模考"}};
    ASSERT_EQ(call("POST", backend::TeacherAssignRoutes::kPublishMockExamPath, teacher, {}, body)["ret"], "0");
    int found = 0;
    for (auto listed : data("/v2/simulation/get_list_work", pupil)) {
      if (rt::stringValue(listed["chapterName"]) != c.note) continue;
      ++found;
      EXPECT_EQ(rt::intValue(listed["noteType"]), c.listed) << c.note;
      EXPECT_EQ(rt::stringValue(listed["note"]), c.shown) << c.note;
    }
    // Exactly one match shows that the row was really found and that the homework was not handed
    // out twice.
    EXPECT_EQ(found, 1) << c.note;
  }
}

// A mock-exam publication gives the group's pupil a homework with the
// template's paper; the answers come back as the pupil's scores and answers.
TEST_F(SchoolHomeworkTest, PublishedMockExamIsSatAndReported) {
  // selClass and content are JSON text inside the body, as in the read-along request. The m_Item3
  // of the class is the group id, and 3021 is the group kPupil is in.
  const rt::Json body = {
      {"bookID", 201},
      {"userId", kTeacher},
      {"endTime", deadline(3)},
      {"selClass",
       rt::Json::array({{{"m_Item1", "302"}, {"m_Item2", "三年级二班"}, {"m_Item3", "3021"}}})
           .dump()},
      {"content", rt::Json::array({{{"m_Item1", "201"},
                                    {"m_Item2", "听说模考"},
                                    {"m_Item3", "20101"},
                                    {"m_Item4", "模拟试卷 第1套"}}})
                      .dump()},
      {"note", "无留言"},
      {"noteType", 1},
      {"publishKind", 2},
      {"bookName", "听说模考"}};
  EXPECT_EQ(
      call("POST", backend::TeacherAssignRoutes::kPublishMockExamPath, teacher, {}, body)["ret"],
      "0");
  const rt::Json rows = data("/v2/simulation/get_list_work", pupil);
  ASSERT_EQ(rows.size(), 1u) << rows.dump();
  EXPECT_EQ(rt::stringValue(rows[0]["chapterName"]), "模拟试卷 第1套");
  EXPECT_EQ(rt::intValue(rows[0]["noteType"]), -1);
  EXPECT_EQ(rt::intValue(rows[0]["status"]), 0);
  EXPECT_TRUE(data("/v2/simulation/get_list_work", other).empty());
  // This id ties the steps together: it finds the paper, goes into the answers as workRecordID and
  // is used as doworkid to read them back.
  const int homework = rt::intValue(rows[0]["id"]);
  // The paper was stored under 11 in SetUp and is now found under the homework's own id, so
  // publishing has linked the two.
  EXPECT_TRUE(exams->paper(homework).is_object());

  // One score is a string and the other a number, and both forms have to be counted.
  const rt::Json answers =
      rt::Json::array({{{"workRecordID", homework}, {"types", 1}, {"questionScore", "2"}},
                       {{"workRecordID", homework},
                        {"types", 2},
                        {"questionScore", 1.5},
                        {"fileUrl", "answer-key"}}});
  EXPECT_EQ(call("POST", backend::MockExamRoutes::kSubmitPath, pupil, {}, answers)["ret"], "0");
  EXPECT_EQ(rt::intValue(data("/v2/simulation/get_list_work", pupil)[0]["status"]), 1);
  // The second argument true picks the mock exams, where the read-along tests pass false.
  const rt::Json work = review->work(kTeacher, true, 0);
  EXPECT_EQ(rt::intValue(work["completeNumber"]), 1);
  const rt::Json report = data(backend::TeacherReviewRoutes::kPaperReportPath, teacher,
                               {{"publishId", rt::stringValue(work["publishId"])}});
  ASSERT_EQ(report.size(), 1u);
  // The report adds the scores of both answers: 2 + 1.5 = 3.5.
  EXPECT_DOUBLE_EQ(rt::doubleValue(report[0]["objectiveQuesScore"]), 3.5);
  const rt::Json kept = data(backend::TeacherReviewRoutes::kAnswersPath, teacher,
                             {{"doworkid", std::to_string(homework)}});
  ASSERT_EQ(kept.size(), 2u);
  // The answers come back in the order they were sent, so index 1 is the one with a recording, its
  // key now turned into an address.
  EXPECT_EQ(rt::stringValue(kept[1]["fileUrl"]), "http://files.test/kelpa/answer-key");
}

}  // namespace
