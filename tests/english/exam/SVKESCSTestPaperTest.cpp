/*
 * Runs the mock exam screen against a test server, from the start question to the submitted
 * answers and the return to the list. The fixture installs audio and exam routes, opens the screen
 * with typed inputs and moves a controlled clock, while real network replies are waited for
 * separately. A run passes through start question, paper and audio download, five parts, recording
 * uploads and submission. The tests then compare what the server received with what lies in the
 * exam's folders. Further tests cover leaving early, missing or broken audio, a refused submission
 * and opening the exam from its list.
 */
#include "english/screens/exam/SVKESCSTestPaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "english/exam/ExamStore.h"
#include "english/exam/MockExamManager.h"
#include "english/readaloud/ReadAloudSettings.h"
#include "english/screens/lists/SVKESCSListeningVC.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/routes/MockExamRoutes.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"
#include "tools/backend/im/ImFileService.h"

namespace mock_exam_test {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kPaperPath = backend::MockExamRoutes::kPaperPath;
// Book and chapter decide where the paper is kept and the homework id where the answers go, so two
// homeworks can share one downloaded paper.
constexpr int kBook = 3;
constexpr int kChapter = 8;
constexpr int kWork = 41;

// The summary id is a hundred times the question id, which makes question 7 expect 700 later. Keys
// in extra are written last and would replace those set here.
rt::Json question(int id, const char* audio, int playNumber, rt::Json extra = rt::Json::object()) {
  rt::Json q = {{"id", id}, {"publishQuesSummaryId", id * 100}, {"audio", audio}, {"playNumber", playNumber}};
  for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
  return q;
}

// The kind is the section type plus 10, so that a record's kind cannot be confused with its type:
// type 4 gives 14.
rt::Json section(int types, const char* topic, rt::Json questions, const char* attachment = "", const char* scene = "") {
  return {{"types", types},
          {"topic", topic},
          {"listQuesSummary", rt::Json::array({{{"kind", types + 10},
                                                {"attachment", attachment},
                                                {"scene", scene},
                                                {"hearing", "transcript"},
                                                {"listQues", std::move(questions)}}})}};
}

// Five parts: two choice parts (the first with group audio and a question
// heard twice), two spoken parts and a picture talk.
rt::Json paper() {
  // The options are JSON text, the form that is parsed when the paper is split into groups.
  const char* options = R"({"A":"Yes, I do.","B":"No, thanks.","C":"Here you are."})";
  return {{"listBookTemplate",
           rt::Json::array(
               {section(1, "听句子选答语",
                        rt::Json::array({question(1, "q1", 2, {{"answer", "B"}, {"scores", 1}, {"options", options}}),
                                         question(2, "q2", 1, {{"answer", "A"}, {"scores", "1"}, {"options", options}})}),
                        "g0"),
                section(1, "听对话选答案",
                        rt::Json::array({question(3, "q3", 1, {{"answer", "C"}, {"scores", 1}, {"options", options}})})),
                section(2, "听对话回答问题", rt::Json::array({question(4, "q4", 1)}), "", "In a shop"),
                section(3, "听短文回答问题", rt::Json::array({question(5, "q5", 1), question(6, "q6", 0)})),
                section(4, "看图说话", rt::Json::array({question(7, "", 0)}))})}};
}

// Holds the exam screen under test together with the two route sets. The helpers teacherHasIt and
// answerFolder read the member exam, so a test has to store the opened screen there first.
class SVKESCSTestPaperTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    // The base class has to come first, since the routes are installed on the server it provides.
    EnglishScreenTest::SetUp();
    audio = backend::ReadAloudAudioRoutes::install(*server);
    exams = backend::MockExamRoutes::install(*server, routes);
    // Points the audio addresses at the test server; it has to happen before an exam is opened and
    // starts to download.
    ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
    // A tone of 0.3 s keeps the prompts short on the clock and is still audio that can be decoded.
    tone = mp3_fixture::toneMp3(0.3);
    for (const char* name : {"startexam", "ksdt", "L1", "L2", "L3", "L4", "L5", "examend"}) {
      audio->putUploadFile(std::string("/UploadFile/mp3/shenzhen/") + name + ".mp3", tone);
    }
    for (const char* name : {"g0", "q1", "q2", "q3", "q4", "q5", "q6"}) audio->putAudio(name, tone);
    exams->setPaper(kWork, paper());
  }

  // The second call adds no time; it gives work set off by the first one another turn while the
  // clock stands at the same moment.
  void step(milliseconds by = milliseconds(100)) {
    advance(by);
    advance(milliseconds(0));
  }
  // The stand-in has taken the answers: the exam says the teacher has them
  // once its reply arrives.
  bool teacherHasIt() {
    return untilReplied(
        [&] { return exam->tipsLabel() && exam->tipsLabel()->text() == SVKESCSTestPaper::kReceived; });
  }
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    // The hook looks at onStep at each call, so a test can set it before a run and clear it
    // afterwards without passing it along.
    return runClockUntil(done, limit, [this] {
      if (onStep) onStep();
    });
  }
  std::shared_ptr<SVKESCSTestPaper> open(int doWorkId = kWork, int chapterId = kChapter) {
    // The inputs are filled in before the screen is shown, because the exam takes its paper,
    // chapter and homework from them.
    auto screen = ui::makeScreen(MockExamInputs::kScreen, [&](MockExamInputs& inputs) {
      inputs.paperName = "Paper 1";
      inputs.isexam = true;
      inputs.bookId = kBook;
      inputs.chapterId = chapterId;
      inputs.doWorkId = doWorkId;
    });
    // This local hides the member of the same name, so the caller has to assign the returned
    // screen. When the cast fails the test is marked as failed and null is returned.
    auto exam = std::dynamic_pointer_cast<SVKESCSTestPaper>(screen);
    EXPECT_TRUE(exam) << "the exam is registered under its typed name";
    if (!exam) return nullptr;
    show(exam);
    return exam;
  }
  // Answers the start question with "开始答题" and waits for the paper and its audio.
  void start(const std::shared_ptr<SVKESCSTestPaper>& exam, bool expectRequest = true) {
    // The start question comes up with a delay, so a second has to pass before it can be answered.
    step(milliseconds(1000));
    ASSERT_TRUE(exam->alert());
    EXPECT_EQ(exam->alert()->tipsMessage(), "本测试为仿真模式，需要15分钟，中途不能退出，现在开始吗？");
    exam->alert()->pressButton(0);
    step(milliseconds(1000));
    // paperRequests counts through the whole test, so a second start in the same test waits for
    // two requests. A paper that is already stored sends none, and the caller passes false.
    if (expectRequest) waitForRequests(kPaperPath, ++paperRequests);
    // The reply is read off the main queue; the audio arrives in the background.
    ASSERT_TRUE(pumpUntil([&] { return !exam->questionDatas().empty() || exam->systemAlert(); }));
    // The wait above also ends on an alert, so a paper that failed gets here as well. Downloads
    // have to be over before the test moves the clock on.
    ASSERT_TRUE(pumpUntil([&] { return !exam->manager()->downloading(); }));
    rt::RunLoop::main().drain();
  }
  fs::path answerFolder() const { return exam->manager()->answerFolder(); }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;
  std::shared_ptr<backend::MockExamRoutes> exams;
  std::shared_ptr<SVKESCSTestPaper> exam;
  std::function<void()> onStep;
  std::string tone;
  std::size_t paperRequests = 0;
};

TEST_F(SVKESCSTestPaperTest, AWholeExamRunsItsFivePartsAndItsScoredAnswersArriveAtTheStandIn) {
  exam = open();
  start(exam);
  ASSERT_TRUE(exam->started());
  // The server sees the flag exactly in this spelling, and a single query shows that the paper was
  // asked for once.
  EXPECT_EQ(exams->paperQueries(), std::vector<std::string>{"ture"});
  EXPECT_EQ(exam->questionDescription()->text(), "听句子选答语(第1/2题,每小题1分)");

  // Taps while each choice question is on the options table: (group, question) -> rows.
  std::map<std::pair<int, int>, std::vector<int>> taps = {{{0, 0}, {1}}, {{0, 1}, {0, 2}}};
  // The texts are collected at each step and looked up after the run, because a countdown is
  // replaced long before the exam ends.
  std::set<std::string> countdowns;
  std::set<std::string> descriptions;
  // Stays true only while every step agrees; a single step with the scene shown in the wrong part
  // leaves it false for good.
  bool sceneOnlyInPart3 = true;
  double recordingRing = 0;
  // Matches no question, so the first one to appear is tapped. Afterwards it names the question
  // already handled and stops further steps from tapping it again.
  std::pair<int, int> tapped{-1, -1};
  onStep = [&] {
    // An answer's upload runs on real sockets, whose time-outs run on this
    // clock: it is let finish before the clock goes on.
    if (exam->uploadsPending() > 0) EXPECT_TRUE(pumpUntil([&] { return exam->uploadsPending() == 0; }));
    // The ring is read only while a recording runs and it is on the screen; the highest value seen
    // is kept, as single steps may be quiet.
    if (exam->isRecording() && exam->ring() && exam->ring()->superview()) {
      recordingRing = std::max(recordingRing, exam->ring()->progress());
    }
    countdowns.insert(exam->tips()->text());
    descriptions.insert(exam->questionDescription()->text());
    sceneOnlyInPart3 = sceneOnlyInPart3 && (exam->scene()->isHidden() == (exam->titleLabel()->text() != "第 3 题"));
    if (!exam->optionsTable() || !exam->optionsTable()->superview()) return;
    const std::pair<int, int> on{exam->questionAudioIndex(), exam->questionIndex()};
    // The table can be visible before the pupil's time to answer has come, so taps wait for the
    // Reading countdown.
    if (on == tapped || exam->tick() != SVKESCSTestPaper::Tick::Reading) return;
    tapped = on;
    // Question (0, 0) gets row 1, which is B and right. Question (0, 1) gets A and then C, so the
    // right answer is replaced by a wrong one. Question (1, 0) is not in the map; the lookup adds
    // an empty list and it stays unanswered.
    for (int row : taps[on]) exam->optionsTable()->tapRow(ui::IndexPath::indexPathForRow(row, 0));
  };
  // The wait ends when the server has the answers. If the limit is reached first, the message
  // tells at which part and prompt the exam stood.
  ASSERT_TRUE(runUntil([&] { return !exams->submissions().empty(); }, std::chrono::seconds(400)))
      << "part " << exam->questionAudioIndex() + 1 << ", prompt " << exam->playIndex();
  // The hook holds references to locals of this test, while the fixture lives on through its
  // teardown, so it must not be left set.
  onStep = nullptr;

  for (const char* text : {" 看题时间:5秒", " 看题时间:0秒", " 答题时间:5秒", " 答题时间:15秒", " 答题时间:0秒",
                           " 看题时间:30秒", " 答题时间:60秒"}) {
    // The sets have no order, so this shows that each text appeared, not when or for how long.
    EXPECT_TRUE(countdowns.count(text)) << text;
  }
  EXPECT_TRUE(descriptions.count("看图说话(第1/1题,每小题4分)"));
  EXPECT_TRUE(descriptions.count("听短文回答问题(第2/2题,每小题1分)"));
  EXPECT_TRUE(sceneOnlyInPart3);
  // The microphone's level (0 to 1) is the ring's share as it is, not a hundredth of it.
  EXPECT_GT(recordingRing, 0.02);
  // The names are group and question index, both from zero: the fourth part has two questions and
  // gives 3_0 and 3_1.
  for (const char* name : {"2_0.mp3", "3_0.mp3", "3_1.mp3", "4_0.mp3"}) {
    EXPECT_GT(fs::file_size(answerFolder() / name), 0u) << name;
  }
  EXPECT_FALSE(fs::exists(answerFolder() / "0_0.mp3")) << "choices are taps, not recordings";
  // The number comes from the last recording, 4_0.mp3, whose two digits are joined to 40.
  EXPECT_EQ(exam->lastUploadNumber(), 40);

  const rt::Json sent = exams->submissions().front();
  // The parts hold 2, 1, 1, 2 and 1 questions, which makes seven records.
  ASSERT_EQ(sent.size(), 7u);
  struct Expect {
    const char* answer;
    rt::Json score;
    const char* correct;
  };
  // The tapped wrong answer scores the text "0", while the question without a tap is completed
  // with the number 0. The comparison is by JSON value, so the two must not be exchanged.
  const std::vector<Expect> choices = {{"B", 1, "ture"}, {"C", "0", "false"}, {"", 0, "false"}};
  for (std::size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(sent[i]["questionAnswer"], choices[i].answer) << i;
    EXPECT_EQ(sent[i]["questionScore"], choices[i].score) << i;
    EXPECT_EQ(sent[i]["isCorrect"], choices[i].correct) << i;
  }
  for (const auto& record : sent) {
    EXPECT_EQ(record["fileType"], 3);
    EXPECT_EQ(record["workRecordID"], kWork);
  }
  // A spoken answer goes as the file key of its uploaded recording; a choice has none.
  const std::vector<const char*> recordings = {"", "", "", "2_0.mp3", "3_0.mp3", "3_1.mp3", "4_0.mp3"};
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    const std::string key = sent[i]["fileUrl"].get<std::string>();
    // An empty name marks a choice question, whose key must be empty too; looking that up in the
    // file service would make no sense.
    if (!*recordings[i]) {
      EXPECT_EQ(key, "") << i;
      continue;
    }
    auto stored = im->fileService().file(key);
    ASSERT_TRUE(stored) << i << " " << key;
    // The bytes are compared, not just the presence of a file, so a key that belongs to another
    // question's recording would fail.
    EXPECT_EQ(stored->bytes, rt::Files::readAll(answerFolder() / recordings[i]).value()) << recordings[i];
  }
  // The last record is question 7 of the fourth type: 7 times 100 and 4 plus 10 give the expected
  // ids.
  EXPECT_EQ(sent[6]["publishQuestionID"], 7);
  EXPECT_EQ(sent[6]["summaryId"], 700);
  EXPECT_EQ(sent[6]["kind"], 14);

  ASSERT_TRUE(teacherHasIt());
  EXPECT_EQ(exam->tipsLabel()->text(), "老师已收到你的作业");
  EXPECT_EQ(topClass(), "SVKESCSTestPaper");
  step(milliseconds(3000));
  EXPECT_NE(topClass(), "SVKESCSTestPaper") << "the exam closes 3 s after the teacher has it";
  EXPECT_EQ(SVKECSXYY::shareSingleton()->status, 1);
  // The stored answers equal the submitted ones, including the file keys that came back from the
  // uploads.
  EXPECT_EQ(ExamStore::readAnswers(answerFolder()), sent);
  EXPECT_EQ(ExamStore::promptList().size(), 7u);
  ASSERT_TRUE(ExamStore::readPaper(exam->manager()->paperFolder()));

  // The same paper again, for another homework: no request, no download.
  const std::size_t before = server->log().entries().size();
  // The homework is new but book and chapter are the same, so the saved paper is found and start
  // must not wait for a request.
  exam = open(kWork + 1);
  start(exam, false);
  EXPECT_TRUE(exam->started());
  // The whole log is counted, so a repeated prompt or question audio would fail here as well as a
  // repeated paper.
  EXPECT_EQ(server->log().entries().size(), before);
}

TEST_F(SVKESCSTestPaperTest, LeavingIsRefusedWhileTheExamRunsAndAllowedBeforeIt) {
  struct Case {
    const char* name;
    bool startFirst;
    long button;  // the start question's button; -1 to press back while the alert is not yet up
  };
  // The case that starts the exam comes last. The check for no paper request reads the log of the
  // whole test, so it holds only as long as nothing before it has started an exam.
  for (const Case& c : {Case{"back before the start question", false, -1}, Case{"退出答题", false, 1},
                        Case{"back while running", true, 0}}) {
    SCOPED_TRACE(c.name);
    exam = open();
    // Back does nothing this early: the screen stays and no alert explains why. The test itself
    // then removes the screen.
    if (c.button < 0) {
      exam->backButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
      EXPECT_EQ(topClass(), "SVKESCSTestPaper");
      EXPECT_FALSE(exam->systemAlert());
      navigation->popViewControllerAnimated(false);
      continue;
    }
    if (c.startFirst) {
      start(exam);
      // Two more seconds bring the exam well into its run, where back is answered by an alert and
      // the screen stays.
      step(milliseconds(2000));
      exam->backButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
      ASSERT_TRUE(exam->systemAlert());
      EXPECT_EQ(exam->systemAlert()->message(), "考试过程,中途不能退出！");
      EXPECT_EQ(topClass(), "SVKESCSTestPaper");
      navigation->popViewControllerAnimated(false);
      continue;
    }
    step(milliseconds(1000));
    ASSERT_TRUE(exam->alert());
    exam->alert()->pressButton(c.button);
    EXPECT_NE(topClass(), "SVKESCSTestPaper");
    // Time goes on after the screen has closed, so that a fetch still waiting on the clock would
    // show up in the log.
    step(milliseconds(3000));
    EXPECT_TRUE(server->log().entriesFor(kPaperPath).empty()) << "nothing is fetched";
    EXPECT_FALSE(ExamStore::readAnswers(exam->manager()->answerFolder())) << "nothing is stored";
  }
}

TEST_F(SVKESCSTestPaperTest, AudioOrAPaperThatCannotBeHadEndsInAnAlertAfterWhichTheExamCanBeLeft) {
  // Each case has a paper folder of its own; nothing is saved before the end,
  // so every case fetches the prompts again.
  struct Case {
    const char* name;
    std::function<void(int work)> arrange;
    // The longest clock time the alert may take. A failure at the opening needs one second, a
    // question's missing audio more, as the exam has to get that far.
    std::chrono::seconds run;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no paper for the homework", [&](int work) { exams->setPaper(work, rt::Json::array()); },
       std::chrono::seconds(1), english::MockExamManager::kPaperErrorDomain},
      {"a question's audio is nowhere",
       [&](int work) {
         // Changes a copy, so the paper for the following cases is built unchanged.
         rt::Json p = paper();
         p["listBookTemplate"][0]["listQuesSummary"][0]["listQues"][0]["audio"] = "nowhere";
         exams->setPaper(work, p);
       },
       std::chrono::seconds(30), SVKESCSTestPaper::kAudioMissing},
      {"the opening prompt never arrives",
       [&](int work) {
         exams->setPaper(work, paper());
         // An empty body counts as audio that did not arrive. The next case sends a body that
         // arrives but cannot be decoded, which has a message of its own.
         audio->putUploadFile("/UploadFile/mp3/shenzhen/startexam.mp3", "");
       },
       std::chrono::seconds(1), SVKESCSTestPaper::kAudioMissing},
      {"a prompt that cannot be decoded",
       [&](int work) {
         exams->setPaper(work, paper());
         audio->putUploadFile("/UploadFile/mp3/shenzhen/startexam.mp3", "<html>not audio</html>");
       },
       std::chrono::seconds(1), SVKESCSTestPaper::kDecodeFailed},
  };
  // The number serves as homework and as chapter, so each case gets a new paper folder and cannot
  // find an earlier paper.
  int work = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++work;
    c.arrange(work);
    exam = open(work, work);
    // start also returns when the paper fails, since its wait accepts the alert in place of
    // questions.
    start(exam);
    ASSERT_TRUE(runUntil([&] { return exam->systemAlert() != nullptr; }, c.run));
    EXPECT_EQ(exam->systemAlert()->message(), c.message);
    // The exam counts as ended, which is what lets the back button leave below; while running it
    // would be refused.
    EXPECT_TRUE(exam->isEnd());
    // The count is taken after the alert is up, so requests made on the way there do not matter.
    // Ten more seconds must not add one.
    const std::size_t requests = server->log().entries().size();
    step(milliseconds(10000));
    EXPECT_EQ(server->log().entries().size(), requests) << "nothing goes on after the alert";
    exam->backButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_NE(topClass(), "SVKESCSTestPaper");
  }
}

TEST_F(SVKESCSTestPaperTest, ARefusedSubmissionCanBeSentAgainOrGivenUpKeepingTheAnswers) {
  int work = 200;
  // Sending again has to come first: the second round expects one submission in total, and that is
  // the one from this round.
  for (const long button : {0L, 1L}) {
    SCOPED_TRACE(button == 0 ? "再次提交" : "放弃考试");
    ++work;
    exams->setPaper(work, paper());
    // One refusal is set per round, so the first sending fails and a repeated one is accepted.
    exams->refuseSubmissions(1);
    exam = open(work, work);
    start(exam);
    // The start question has been answered by now, so the next alert of this kind is the one about
    // the submission.
    ASSERT_TRUE(runUntil([&] { return exam->alert() != nullptr; }, std::chrono::seconds(400)));
    EXPECT_EQ(exam->alert()->tipsTitle(), "试卷提交失败");
    ASSERT_TRUE(ExamStore::readAnswers(answerFolder())) << "the answers are kept before the reply";
    exam->alert()->pressButton(button);
    if (button == 1) {
      EXPECT_NE(topClass(), "SVKESCSTestPaper");
      EXPECT_EQ(exams->submissions().size(), 1u) << "only the first exam's answers arrived";
      const auto kept = ExamStore::readAnswers(answerFolder());
      ASSERT_TRUE(kept);
      // The file type is filled in on completion, so its presence shows that the stored answers
      // are ready to submit and not a state from the middle of the exam.
      EXPECT_EQ((*kept)[0]["fileType"], 3) << "kept completed";
      continue;
    }
    ASSERT_TRUE(exam->tipsLabel());
    EXPECT_EQ(exam->tipsLabel()->text(), "让作业再飞一会儿");
    EXPECT_TRUE(exam->isEnd()) << "the pupil may leave while waiting";
    step(milliseconds(3000));
    // The refusal has been used up, so this sending arrives and the exam can go on to its closing
    // text.
    ASSERT_TRUE(pumpUntil([&] { return !exams->submissions().empty(); }));
    ASSERT_TRUE(teacherHasIt());
    EXPECT_EQ(exam->tipsLabel()->text(), "老师已收到你的作业");
    // Lets the finished exam close itself, so that the next round does not open on top of it.
    step(milliseconds(3000));
  }
}

TEST_F(SVKESCSTestPaperTest, TheListOpensTheExamForARowNotDoneAndReloadsWhenAFinishedExamIsLeft) {
  // The first entry, with status 0, is not done and carries book and chapter for the exam. The
  // second, with status 1, is done and has a score instead.
  routes->setData("/v2/simulation/get_list_work", modulePupil.userId,
                  rt::Json::array({{{"id", kWork}, {"bookId", kBook}, {"chapterId", kChapter}, {"bookName", "Book"},
                                    {"chapterName", "Paper 1"}, {"endTime", 1425196800000LL}, {"beginTime", 1},
                                    {"status", 0}, {"noteType", -1}},
                                   {{"id", 42}, {"bookName", "Book"}, {"chapterName", "Paper 2"},
                                    {"endTime", 1425196800000LL}, {"beginTime", 1}, {"status", 1},
                                    {"totalScore", 9}, {"noteType", -1}}}));
  auto list = show(ui::ViewController::make<SVKESCSListeningVC>());
  waitForRequests("/v2/simulation/get_list_work", 1);
  // Waits for the list's own loading state, since a request seen by the server does not mean that
  // the reply has reached the table.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !list->pages().isLoading(list->status()); },
                                           std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  list->tableView()->layoutIfNeeded();
  // The first entry of the reply is at row 1, so row 2 is the done one. It is tapped first because
  // it must not leave the list.
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0));
  EXPECT_EQ(topClass(), "SVKESCSListeningVC") << "a done row only expands";
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0));
  auto* inputs = topInputs<MockExamInputs>();
  ASSERT_TRUE(inputs);
  EXPECT_EQ(inputs->paperName, "Paper 1");
  EXPECT_TRUE(inputs->isexam);
  EXPECT_EQ(inputs->bookId, kBook);
  EXPECT_EQ(inputs->chapterId, kChapter);
  EXPECT_EQ(inputs->doWorkId, kWork);
  // The list created this screen, not open(), so the member has to be set here for the helpers to
  // work.
  exam = std::dynamic_pointer_cast<SVKESCSTestPaper>(topScreen());
  start(exam);
  ASSERT_TRUE(runUntil([&] { return !exams->submissions().empty(); }, std::chrono::seconds(400)));
  ASSERT_TRUE(teacherHasIt());
  // Counted before the exam closes, so that the reload shows as exactly one more request.
  const std::size_t lists = server->log().entriesFor("/v2/simulation/get_list_work").size();
  // The exam closes 3 s after its last text; the extra half second leaves room for the return to
  // the list.
  step(milliseconds(3500));
  EXPECT_EQ(topClass(), "SVKESCSListeningVC");
  waitForRequests("/v2/simulation/get_list_work", lists + 1);

  // An overdue exam not done is made up by "补做"; a done one offers no "补做".
  routes->setData("/v2/simulation/get_list_endwork", modulePupil.userId,
                  rt::Json::array({{{"id", 43}, {"bookId", kBook}, {"chapterId", 9}, {"bookName", "Book"},
                                    {"chapterName", "Paper 3"}, {"endTime", 1425196800000LL}, {"beginTime", 1},
                                    {"status", 0}, {"noteType", -1}},
                                   {{"id", 44}, {"bookName", "Book"}, {"chapterName", "Paper 4"},
                                    {"endTime", 1425196800000LL}, {"beginTime", 1}, {"status", 1},
                                    {"totalScore", 9}, {"noteType", -1}}}));
  list->refreshOverTime();
  waitForRequests("/v2/simulation/get_list_endwork", 1);
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !list->pages().isLoading(list->status()); },
                                           std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  list->tableView()->layoutIfNeeded();
  // Fetches the cell anew on each call, because a tap and a layout may put another one in the row.
  // The cast gives null for a missing or different cell, which is asserted below before the
  // buttons are read.
  auto cellAt = [&](int row) {
    return std::dynamic_pointer_cast<SVKESCell>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  };
  ASSERT_TRUE(cellAt(1) && cellAt(2));
  EXPECT_TRUE(cellAt(1)->doBtn()->isHidden()) << "a collapsed row shows no buttons";
  // The done row is expanded first: it offers its result button but not the one for making up the
  // exam.
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0));
  list->tableView()->layoutIfNeeded();
  EXPECT_TRUE(cellAt(2)->doBtn()->isHidden());
  EXPECT_FALSE(cellAt(2)->checkBtn()->isHidden());
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0));
  EXPECT_EQ(topClass(), "SVKESCSListeningVC") << "an overdue row expands";
  // The tap changes which buttons are shown, and the layout has to run before they are read or
  // tapped.
  list->tableView()->layoutIfNeeded();
  EXPECT_FALSE(cellAt(1)->doBtn()->isHidden());
  touch->tapView(cellAt(1)->doBtn());
  // The exam opens through the button with the same kind of inputs as from a current row, this
  // time with the ids 43 and 9 of the overdue entry.
  auto* made = topInputs<MockExamInputs>();
  ASSERT_TRUE(made) << topClass();
  EXPECT_TRUE(made->isexam);
  EXPECT_EQ(made->paperName, "Paper 3");
  EXPECT_EQ(made->bookId, kBook);
  EXPECT_EQ(made->doWorkId, 43);
  EXPECT_EQ(made->chapterId, 9);
}

}  // namespace mock_exam_test
