// A pupil's round through the module's home: a read-aloud from its list,
// then, through the side menu, a mock exam from its list, both handed in to
// the stand-in by the real screens and managers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "english/exam/MockExamManager.h"
#include "english/readaloud/ReadAloudSettings.h"
#include "english/screens/exam/SVKESCSTestPaper.h"
#include "english/screens/lists/SVKESCSListeningVC.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "english/screens/readaloud/SVHHGParagraghVC.h"
#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/student/SVKESMenuVC.h"
#include "im/file/SVFileTransfer.h"
#include "platform/speech/ScriptedSpeechEvaluator.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/routes/MockExamRoutes.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace pupil_homework_round_test {

using namespace std::chrono_literals;
using speech::ScriptedSpeechEvaluator;

constexpr const char* kReadingList = "/v2/speeking/get_list_studentwork_by_uid";
constexpr const char* kParagraphDetail = "/v2/speeking/get_work_detail_by_detid";
constexpr const char* kReadAloudSubmit = "/v2/speeking/save_student_work_excerpt";
constexpr const char* kExamList = "/v2/simulation/get_list_work";
// The exam's list row, its paper and the submitted records are tied together by this id.
constexpr int kExamWork = 51;

// Wraps one question in the nesting the paper uses: a section, its summary list, then the question
// list. The kind follows from types, so types 2 gives kind 12.
rt::Json examSection(int types, const char* topic, rt::Json question) {
  return {{"types", types},
          {"topic", topic},
          {"listQuesSummary",
           rt::Json::array({{{"kind", types + 10}, {"attachment", ""}, {"scene", ""}, {"hearing", "transcript"},
                             {"listQues", rt::Json::array({std::move(question)})}}})}};
}

// One question in each of the five parts: two choices, three spoken.
rt::Json examPaper() {
  // The options travel as JSON text inside a string field, not as a nested object.
  const char* options = R"({"A":"Yes, I do.","B":"No, thanks."})";
  auto choice = [&](int id, const char* audio, const char* answer) {
    return rt::Json{{"id", id}, {"publishQuesSummaryId", id * 100}, {"audio", audio}, {"playNumber", 1},
                    {"answer", answer}, {"scores", 1}, {"options", options}};
  };
  // A spoken question has no answer, scores or options. The summary id is derived from the
  // question id, so question 3 gets 300.
  auto spoken = [](int id, const char* audio) {
    return rt::Json{{"id", id}, {"publishQuesSummaryId", id * 100}, {"audio", audio}, {"playNumber", 1}};
  };
  // The five sections carry types 1, 1, 2, 3 and 4. Only the last question has an empty audio
  // name, so q1 to q4 are the question sounds that have to exist on the server.
  return {{"listBookTemplate", rt::Json::array({examSection(1, "听句子选答语", choice(1, "q1", "B")),
                                                examSection(1, "听对话选答案", choice(2, "q2", "A")),
                                                examSection(2, "听对话回答问题", spoken(3, "q3")),
                                                examSection(3, "听短文回答问题", spoken(4, "q4")),
                                                examSection(4, "看图说话", spoken(5, ""))})}};
}

class PupilHomeworkRoundTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because server, routes and modulePupil are used right below.
    EnglishScreenTest::SetUp();
    audio = backend::ReadAloudAudioRoutes::install(*server);
    exams = backend::MockExamRoutes::install(*server, routes);
    ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
    const std::string tone = mp3_fixture::toneMp3(0.5);
    // s1 and s2 are the sentence sounds named in courseFile below, q1 to q4 the question sounds of
    // the paper. They share one short tone of half a second.
    for (const char* name : {"s1", "s2", "q1", "q2", "q3", "q4"}) audio->putAudio(name, tone);
    for (const char* name : {"startexam", "ksdt", "L1", "L2", "L3", "L4", "L5", "examend"}) {
      audio->putUploadFile(std::string("/UploadFile/mp3/shenzhen/") + name + ".mp3", tone);
    }
    evaluator = ScriptedSpeechEvaluator::create();
    // The maker ignores its argument and hands out this one evaluator, so scripts added later
    // through the fixture reach whichever screen asks for an evaluator. The lambda holds a share
    // of it until the maker is reset in TearDown.
    speech::SpeechEvaluator::setMaker([e = evaluator](const std::string&) { return e; });

    routes->setData(kReadingList, modulePupil.userId,
                    rt::Json::array({{{"detId", 61}, {"workId", 9}, {"worknum", 1}, {"msgType", -1}, {"ntype", 2},
                                      {"endTime", 4102444800000LL}, {"remark", ""}, {"addTime", 5}, {"msgcont", ""},
                                      {"remarkType", -1}, {"score", -1}, {"workName", "Unit 4"}}}));
    routes->setData(kParagraphDetail, modulePupil.userId,
                    {{"detId", 61}, {"workId", 9}, {"courseCont", "I like it.|Fine."}, {"courseFile", "s1|s2"}});
    routes->setData(kExamList, modulePupil.userId,
                    rt::Json::array({{{"id", kExamWork}, {"bookId", 3}, {"chapterId", 8}, {"bookName", "Book"},
                                      {"chapterName", "Paper 5"}, {"endTime", 4102444800000LL}, {"beginTime", 1},
                                      {"status", 0}, {"noteType", -1}}}));
    exams->setPaper(kExamWork, examPaper());
  }
  void TearDown() override {
    // The maker is global to the process, so it is reset here; otherwise later tests would be
    // given this evaluator.
    speech::SpeechEvaluator::setMaker(nullptr);
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    // The transfer queue is a shared instance that outlives the test. Its work is cancelled and
    // given up to 5 seconds to end before the base fixture is taken down.
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, 5s);
    EnglishScreenTest::TearDown();
  }

  // Adds one scripted evaluation: two volume levels, one buffer of 16000 zero bytes and a result
  // text built from the score and the word scores. The test adds one per sentence before it
  // presses play.
  void readingScript(double score, const std::vector<std::pair<std::string, double>>& words) {
    ScriptedSpeechEvaluator::Script s;
    s.volumes = {40, 80};
    s.buffers = {std::vector<uint8_t>(16000, 0)};
    s.result = ScriptedSpeechEvaluator::resultText(score, words);
    s.pieceBytes = 16;
    evaluator->addScript(std::move(s));
  }
  // Lets the clock run in 100 ms steps until the condition holds, at most `limit` of it.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit) { return runClockUntil(done, limit); }
  // Waits for the tab the screen is showing, then drains the loop and lays out the table so that
  // its rows can be tapped. A failed ASSERT leaves only this helper, not the calling test.
  void waitForList(const std::shared_ptr<EnglishListScreen>& list) {
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !list->pages().isLoading(list->status()); }, 5s));
    rt::RunLoop::main().drain();
    list->tableView()->layoutIfNeeded();
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;
  std::shared_ptr<backend::MockExamRoutes> exams;
  std::shared_ptr<ScriptedSpeechEvaluator> evaluator;
};

TEST_F(PupilHomeworkRoundTest, AReadAloudAndAMockExamFromTheModulesHomeBothArriveAtTheStandIn) {
  auto home = show(ui::ViewController::make<SVKESMainVC>());
  // Waiting for the request comes before waiting for the list, because a list that has not begun
  // to load is not loading either.
  waitForRequests(kReadingList, 1);
  waitForList(home->readingVC());

  // The read-aloud: its row, one read-through, the best attempt handed in.
  ASSERT_TRUE(home->readingVC()->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  // The cast gives null when another screen is on top, and the failure message then names that
  // screen.
  auto reading = std::dynamic_pointer_cast<SVHHGParagraghVC>(topScreen());
  ASSERT_TRUE(reading) << topClass();
  waitForRequests(kParagraphDetail, 1);
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return reading->playBtn()->isEnabled(); }, 5s));
  // Network traffic must have settled before the clock is moved, since replies arrive in real time
  // while recordings and pauses follow the clock.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; }, 5s));
  // The two scores average to (90 + 70) / 2 = 80, the value expected in the submitted form.
  readingScript(90, {{"I", 9}, {"like", 9}, {"it", 9}});
  readingScript(70, {{"Fine", 7}});
  reading->playBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  advance(200ms);
  // Each sentence: its recording time, then the pause before the next.
  for (int step = 0; step < 6 && routes->posted(kReadAloudSubmit).empty(); ++step) {
    // At most six rounds of 2 seconds, 12 seconds of clock in all. A read-through that gets stuck
    // thus ends in the assertion below, whose message names the sentence reached.
    advance(2s);
    advance(0ms);
    (void)rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; }, 2s);
  }
  ASSERT_TRUE(pumpUntil([&] { return !routes->posted(kReadAloudSubmit).empty(); }))
      << "sentence " << reading->index() << ", "
      << reading->playBtn()->titleForState(ui::ControlStateNormal).value_or("");
  const auto form = routes->posted(kReadAloudSubmit).front();
  EXPECT_EQ(form.value("detid", ""), "61");
  EXPECT_EQ(form.value("score", ""), "80") << "(90 + 70) / 2";
  const std::string files = form.value("Videofile", "");
  // Two recordings joined by "|" leave exactly one separator.
  EXPECT_EQ(std::count(files.begin(), files.end(), '|'), 1) << files;
  EXPECT_EQ(files.find("error"), std::string::npos) << "both recordings went up: " << files;
  ASSERT_TRUE(pumpUntil([&] { return reading->alert() != nullptr; }));
  EXPECT_EQ(reading->alert()->tipsMessage(), "老师收到你的作业");
  reading->alert()->pressButton(0);
  // The alert is closed first, then the back button leads to the same home object. The exam part
  // goes on from it and compares against it again at the end.
  reading->backBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  rt::RunLoop::main().drain();
  ASSERT_EQ(topScreen(), home) << topClass();

  // The mock exam: the side menu's second row, the list's row, the whole paper.
  home->readingVC()->pressMenu();
  ASSERT_TRUE(home->menuVC()->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  // The menu swaps the list inside the home screen, so the check is on its current child and not
  // on the top screen.
  ASSERT_EQ(home->currentVC(), home->listeningVC());
  waitForRequests(kExamList, 1);
  waitForList(home->listeningVC());
  // The exam is the only work in the list, yet it sits at row 1, not row 0, just like the
  // read-aloud above.
  ASSERT_TRUE(home->listeningVC()->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  auto exam = std::dynamic_pointer_cast<SVKESCSTestPaper>(topScreen());
  ASSERT_TRUE(exam) << topClass();
  // The alert that starts the exam is expected within one second of clock after the screen opens.
  advance(1000ms);
  ASSERT_TRUE(exam->alert());
  exam->alert()->pressButton(0);  // "开始答题"
  advance(1000ms);
  waitForRequests(backend::MockExamRoutes::kPaperPath, 1);
  // Both conditions are needed: not downloading could also be true before a download has begun, so
  // the questions must have arrived as well.
  ASSERT_TRUE(pumpUntil([&] { return !exam->manager()->downloading() && !exam->questionDatas().empty(); }));
  // The paper runs through on the clock alone, with up to 400 seconds in steps of 100 ms. The
  // message turns the zero-based part index into a number counted from 1.
  ASSERT_TRUE(runUntil([&] { return !exams->submissions().empty(); }, 400s))
      << "part " << exam->questionAudioIndex() + 1 << ", prompt " << exam->playIndex();
  const rt::Json sent = exams->submissions().front();
  // The test taps no choice and adds no script for the spoken parts, so a question left unanswered
  // still has to produce its record.
  ASSERT_EQ(sent.size(), 5u) << "an answer per question";
  for (const auto& record : sent) EXPECT_EQ(record["workRecordID"], kExamWork);

  EXPECT_EQ(routes->posted(kReadAloudSubmit).size(), 1u) << "the read-aloud was handed in once";
  // The submission reaching the server is not the end: the screen shows this text only after the
  // reply, and closes after that.
  ASSERT_TRUE(untilReplied(
      [&] { return exam->tipsLabel() && exam->tipsLabel()->text() == SVKESCSTestPaper::kReceived; }));
  ASSERT_TRUE(runUntil([&] { return topScreen() == home; }, 5s)) << "the exam closes once the teacher has it";
}

}  // namespace pupil_homework_round_test
