/*
 * Drives the paragraph reading screen as a pupil would, by pressing buttons while a test clock
 * moves on. A scripted evaluator stands in for the microphone and the scoring, and a local server
 * supplies text and audio and receives the work. A sentence passes from optional reference
 * playback through recording to a verdict, then on to the next sentence or, after the last one, to
 * the result and the submission. Recording times derive from the length of the reference audio, so
 * the amounts of time in the tests fit the one-second tone from SetUp and have to change with it.
 */
#include "english/screens/readaloud/SVHHGParagraghVC.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "english/readaloud/ReadAloudSettings.h"
#include "english/readaloud/SVKESHHGRecognizer.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "english/screens/readaloud/SVKESHHGAttibuteStringLabel.h"
#include "im/file/SVFileTransfer.h"
#include "platform/speech/ScriptedSpeechEvaluator.h"
#include "platform/runtime/time/TimeZone.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace {

using speech::ScriptedSpeechEvaluator;

constexpr const char* kParagraphDetailPath = "/v2/speeking/get_work_detail_by_detid";
constexpr const char* kSubmitPath = "/v2/speeking/save_student_work_excerpt";

// Half a second of quiet, as the microphone hands it over.
const std::vector<uint8_t> kQuiet(16000, 0);

// The tests use type 1 for follow-reading, 2 for reading through and 3 for recitation; count is
// how many readings a round takes.
class SVHHGParagraghVCTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    audio = backend::ReadAloudAudioRoutes::install(*server);
    ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
    tone = mp3_fixture::toneMp3(1.0);
    // One second of tone gives 2 s of recording when reading through and 3 s when following, since
    // 1.5 x 1 + 1 is rounded up.
    for (const char* name : {"s1", "s2", "s3"}) audio->putAudio(name, tone);
    evaluator = ScriptedSpeechEvaluator::create();
    // The maker captures the evaluator by value and hands out that same object each time, so
    // scripts queued by a test reach the screen. A test that replaces the evaluator has to set the
    // maker again.
    speech::SpeechEvaluator::setMaker([e = evaluator](const std::string&) { return e; });
  }
  void TearDown() override {
    speech::SpeechEvaluator::setMaker(nullptr);
    // The transfer queue is shared by the whole process, so uploads still running are cancelled
    // and awaited here; otherwise they could reach into the next test.
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    EnglishScreenTest::TearDown();
  }

  void setParagraph(const std::string& text, const std::string& files) {
    routes->setData(kParagraphDetailPath, modulePupil.userId, {{"detId", 31}, {"workId", 8}, {"courseCont", text},
                                                         {"courseFile", files}});
  }
  // Opens the screen and returns once text and audio have settled. The default maxScore of -1
  // stands for no score yet, and isDoAgain makes the round practice that is not sent.
  std::shared_ptr<SVHHGParagraghVC> open(int type, int count, bool isDoAgain = false, double maxScore = -1) {
    auto screen = ui::ViewController::make<SVHHGParagraghVC>();
    // The inputs are set before show(), because showing the screen starts the load that needs
    // them.
    screen->type = type;
    screen->homeworkId = 31;
    screen->workId = 8;
    screen->homeworkName = "Unit 3";
    screen->count = count;
    screen->maxScore = maxScore;
    screen->isDoAgain = isDoAgain;
    screen->endTimeStr = "2026-12-20 18:00:00";
    show(screen);
    // The count grows with every opened screen, so a second open() in one test waits for its own
    // request and is not satisfied by the first.
    waitForRequests(kParagraphDetailPath, ++paragraphs);
    // The reply is read off the main queue.
    EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return screen->playBtn()->isEnabled() || screen->alert(); },
                                             std::chrono::seconds(5)));
    // The reference audio arrives in the background; recording times follow from it.
    EXPECT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                             std::chrono::seconds(5)));
    rt::RunLoop::main().drain();
    return screen;
  }
  // Queues the outcome of one recording; scripts are used up in the order they were added, one per
  // start of the evaluator. With an error given, the recording fails.
  void script(double score, const std::vector<std::pair<std::string, double>>& words,
              std::optional<std::string> error = std::nullopt) {
    ScriptedSpeechEvaluator::Script s;
    s.volumes = {40, 80};
    s.buffers = {kQuiet};
    s.result = ScriptedSpeechEvaluator::resultText(score, words);
    s.pieceBytes = 16;
    s.errorDomain = std::move(error);
    evaluator->addScript(std::move(s));
  }
  // Lets the clock run by `by`, then any step that came due at once.
  void run(std::chrono::milliseconds by) {
    advance(by);
    advance(std::chrono::milliseconds(0));
  }
  void press(const std::shared_ptr<ui::Button>& button) {
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Lets the steps a press sets off take place before the test looks at the screen.
    run(std::chrono::milliseconds(200));
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;
  std::shared_ptr<ScriptedSpeechEvaluator> evaluator;
  std::string tone;
  std::size_t paragraphs = 0;
};

// Uses two paragraphs with three sentences, so that row tags and labels can be seen to count
// through both paragraphs.
TEST_F(SVHHGParagraghVCTest, SentencesAreLaidOutPerParagraphAndMaskedForRecitation) {
  setParagraph("A: Good morning, Tom.|  Hello※Fine thanks.", "s1|s2|s3");
  auto screen = open(3, 80, false, 72.2);
  // An assertion rather than an expectation, as the rows and labels below are reached by index.
  ASSERT_EQ(screen->content().sentenceArray.size(), 3u);
  EXPECT_EQ(screen->scoreLabel()->text(), "最高分:73");
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(screen->rowAt(i)) << i;
    // Tags start at 1000 and follow the sentence index, so a row's sentence can be told from its
    // tag.
    EXPECT_EQ(screen->rowAt(i)->tag(), 1000 + static_cast<long>(i));
    EXPECT_FALSE(screen->rowAt(i)->isUserInteractionEnabled()) << "a row takes taps once scored";
  }
  EXPECT_EQ(screen->labelAt(0)->text(), "A:______________");
  EXPECT_EQ(screen->labelAt(1)->text(), "Hello") << "one word stays whole, without its blanks";
  // Two leading blanks and five letters make 7, though the label shows only the five.
  EXPECT_EQ(screen->labelAt(1)->strLength(), 7u) << "recitation counts the raw sentence";
  EXPECT_EQ(screen->playBtn()->titleForState(ui::ControlStateNormal).value_or(""), "开始背诵");
  EXPECT_TRUE(screen->playBtn()->isEnabled());
}

// Reading through plays no reference audio first, so recording begins with the press and two
// seconds bring the first score.
TEST_F(SVHHGParagraghVCTest, AReadThroughIsScoredSentenceBySentenceAndItsBestAttemptArrivesAtTheStandIn) {
  setParagraph("I like it.|Fine.", "s1|s2");
  auto screen = open(2, 1);
  script(90, {{"sil", 0}, {"I", 9}, {"like", 9}, {"it", 8}});
  script(30, {{"Fine", 3}});
  press(screen->playBtn());
  // The evaluator gets the sentence with its punctuation turned into blanks, hence the blank at
  // the end.
  EXPECT_EQ(evaluator->textsSet().back(), "I like it ");
  EXPECT_EQ(screen->playBtn()->titleForState(ui::ControlStateNormal).value_or(""), "停止通读");
  run(std::chrono::seconds(2));  // the recording time of a one-second sentence
  EXPECT_EQ(screen->labelAt(0)->status(), 2);
  EXPECT_EQ(screen->labelAt(0)->text(), "I like it.    90'");
  EXPECT_TRUE(screen->rowAt(0)->isUserInteractionEnabled());
  // The index moves on as soon as the verdict is in; the recording of the next sentence starts
  // only after the pause.
  EXPECT_EQ(screen->index(), 1);
  run(std::chrono::seconds(2));  // the pause before the next sentence
  run(std::chrono::seconds(2));
  ASSERT_TRUE(screen->resultView()) << "one reading completes the round";
  // Upload and submission are real requests to the server, so they are awaited with pumpUntil and
  // not by moving the clock.
  ASSERT_TRUE(pumpUntil([&] { return !routes->posted(kSubmitPath).empty(); }));
  const auto form = routes->posted(kSubmitPath).front();
  EXPECT_EQ(form.value("score", ""), "60") << "(90 + 30) / 2";
  EXPECT_EQ(form.value("flag", ""), "2");
  EXPECT_EQ(form.value("detid", ""), "31");
  const std::string files = form.value("Videofile", "");
  // Two sentences give two names and so a single bar.
  EXPECT_EQ(std::count(files.begin(), files.end(), '|'), 1) << files;
  EXPECT_EQ(files.find("error"), std::string::npos) << "both recordings went up: " << files;
  ASSERT_TRUE(pumpUntil([&] { return screen->alert() != nullptr; }));
  EXPECT_EQ(screen->alert()->tipsMessage(), "老师收到你的作业");
  EXPECT_TRUE(screen->backBtn()->isEnabled());
}

// The first try scores 50 and enters nothing, the second scores 55. Neither reaches 60, but no
// third try follows: the better of the two is entered, 55, together with the file of the try that
// earned it.
TEST_F(SVHHGParagraghVCTest, FollowReadingTriesALowSentenceOnceMoreAndKeepsTheBetterTryWithItsOwnRecording) {
  setParagraph("Good morning.", "s1");
  // With isDoAgain set and a count of 1, the round ends after this one attempt and nothing is
  // submitted.
  auto screen = open(1, 1, /*isDoAgain=*/true);
  script(50, {{"Good", 5}, {"morning", 5}});
  script(55, {{"Good", 6}, {"morning", 5}});
  press(screen->playBtn());
  EXPECT_EQ(screen->playerType(), SVHHGParagraghVC::kReference);
  run(std::chrono::milliseconds(1100));  // the reference audio ends, recording begins
  run(std::chrono::seconds(3));          // 1.5 x 1 s + 1
  EXPECT_EQ(screen->index(), 0) << "a first try under 60 is tried again";
  EXPECT_EQ(screen->readCount(), 1);
  // The second try goes through the same steps as the first: this pause, then the reference audio,
  // then the recording.
  run(std::chrono::seconds(2));
  run(std::chrono::milliseconds(1100));
  run(std::chrono::seconds(3));
  EXPECT_EQ(screen->playerType(), SVHHGParagraghVC::kOwnAfterVerdict);
  // The file name is made of attempt 0, try 1 and sentence 0.
  EXPECT_EQ(screen->playingPath().filename(), "0_1_0.mp3") << "the second try's own recording plays back";
  run(std::chrono::seconds(2));
  run(std::chrono::seconds(3));
  ASSERT_EQ(screen->attempts()->resultArray().size(), 1u);
  const auto& record = screen->attempts()->resultArray()[0];
  // A single entry shows that the first try left nothing behind in the record.
  EXPECT_EQ(record["scoreArray"], rt::Json::array({"55"}));
  EXPECT_TRUE(std::filesystem::path(record["pathArray"][0].get<std::string>()).filename() == "0_1_0.mp3");
  EXPECT_EQ(screen->labelAt(0)->totalScore(), "55");
  EXPECT_TRUE(screen->resultView());
  EXPECT_FALSE(screen->warningView()) << "practice only: nothing is sent";
  EXPECT_TRUE(routes->posted(kSubmitPath).empty());
}

TEST_F(SVHHGParagraghVCTest, AStoppedAttemptCancelsItsPendingStepsAndResumesAtTheSentenceItStoppedIn) {
  setParagraph("Hi.|Bye.", "s1|s2");
  auto screen = open(2, 1, true);
  script(90, {{"Hi", 9}});
  script(70, {{"Bye", 7}});
  press(screen->playBtn());
  run(std::chrono::seconds(2));  // sentence 0 scored; the next one is due in 2 s
  // The stop has to fall between two sentences: the first is scored and a step for the second is
  // already waiting.
  ASSERT_EQ(screen->index(), 1);
  press(screen->playBtn());  // stop
  EXPECT_TRUE(screen->isStop());
  // Read after the stop, so any later rise can only come from a step that was not cancelled.
  const int starts = evaluator->starts();
  // Far longer than the two seconds the next sentence was due in.
  run(std::chrono::seconds(10));
  EXPECT_EQ(evaluator->starts(), starts) << "no step of a stopped attempt comes due";
  press(screen->playBtn());  // start again
  // The recording starts with the press itself; sentence 1 is read next and sentence 0 is not
  // repeated.
  EXPECT_EQ(evaluator->starts(), starts + 1);
  EXPECT_EQ(evaluator->textsSet().back(), "Bye ");
  run(std::chrono::seconds(2));
  ASSERT_EQ(screen->attempts()->resultArray().size(), 1u);
  // The 90 from before the stop is still there, so stopping and resuming stay within one attempt.
  EXPECT_EQ(screen->attempts()->resultArray()[0]["scoreArray"], rt::Json::array({"90", "70"}));
}

// Playback needs no evaluator script, since nothing is recorded. The end of one sentence's audio
// starts the next, and a pause has to hold that chain without breaking it.
TEST_F(SVHHGParagraghVCTest, WholeTextPlaybackGoesSentenceBySentenceAndAPauseKeepsItsPlace) {
  setParagraph("Hi.|Bye.", "s1|s2");
  auto screen = open(3, 80);
  screen->readAllBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_TRUE(screen->isReadingAll());
  EXPECT_EQ(screen->playerType(), SVHHGParagraghVC::kReadAll);
  EXPECT_FALSE(screen->continueToPlayBtn()->isHidden());
  EXPECT_EQ(screen->labelAt(0)->text(), "Hi.") << "recitation shows the text while it is played";
  run(std::chrono::milliseconds(1100));  // the first sentence ends, the second plays
  // The same button pauses and resumes; its title names what the next press will do.
  screen->continueToPlayBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(screen->continueToPlayBtn()->titleForState(ui::ControlStateNormal), "继续播放");
  // Longer than the rest of the text would take, so playback that ran on would have ended by now.
  run(std::chrono::seconds(5));
  EXPECT_TRUE(screen->isReadingAll()) << "a paused sentence waits";
  screen->continueToPlayBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(screen->continueToPlayBtn()->titleForState(ui::ControlStateNormal), "暂停播放");
  run(std::chrono::milliseconds(1100));
  EXPECT_FALSE(screen->isReadingAll()) << "the resumed sentence still leads to the end of the text";
  // At the end of the text the button offers to play again, with the same title as during a pause.
  EXPECT_EQ(screen->continueToPlayBtn()->titleForState(ui::ControlStateNormal), "继续播放");
  screen->backToReadBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_TRUE(screen->continueToPlayBtn()->isHidden());
  EXPECT_FALSE(screen->playBtn()->superview()->isHidden());
}

// Goes through three situations in one test: a failing evaluator, missing reference audio and
// leaving in the middle of an attempt.
TEST_F(SVHHGParagraghVCTest, FailuresEndInAnAlertThatLetsThePupilGoOnOrLeave) {
  // The evaluator fails: the sentence can be read again.
  setParagraph("Fine.", "s1");
  auto screen = open(2, 1, true);
  // The first recording fails and the second succeeds, so the retry from the alert meets the
  // script with 88.
  script(0, {}, "录音错误");
  script(88, {{"Fine", 9}});
  press(screen->playBtn());
  run(std::chrono::seconds(2));
  ASSERT_TRUE(screen->alert());
  EXPECT_EQ(screen->alert()->tipsMessage(), "录音错误");
  ASSERT_EQ(screen->alert()->buttons().size(), 2u);
  EXPECT_EQ(screen->alert()->buttons()[0]->titleForState(ui::ControlStateNormal).value_or(""), "再次通读");
  // The failure stops the attempt, so nothing goes on behind the alert.
  EXPECT_TRUE(screen->isStop());
  screen->alert()->pressButton(0);
  run(std::chrono::seconds(2));
  EXPECT_EQ(screen->labelAt(0)->totalScore(), "88");

  // Follow-reading without reference audio: the sentence can be skipped.
  setParagraph("Hi.|Bye.", "missing|s2");
  // The first screen is taken off before another is opened on the same navigation stack.
  navigation->popViewControllerAnimated(false);
  evaluator = ScriptedSpeechEvaluator::create();
  speech::SpeechEvaluator::setMaker([e = evaluator](const std::string&) { return e; });
  screen = open(1, 1, true);
  script(70, {{"Bye", 7}});
  press(screen->playBtn());
  ASSERT_TRUE(screen->alert());
  EXPECT_EQ(screen->alert()->tipsMessage(), "没有该段落音频");
  screen->alert()->pressButton(1);  // "下一句"
  EXPECT_EQ(screen->index(), 1);
  // The reference audio of Bye ends, then its recording runs for 3 s. The score of 70 passes on
  // the first try, so no second one follows.
  run(std::chrono::milliseconds(1100));
  run(std::chrono::seconds(3));
  run(std::chrono::seconds(2));
  run(std::chrono::seconds(3));
  ASSERT_EQ(screen->attempts()->resultArray().size(), 1u);
  const auto& record = screen->attempts()->resultArray()[0];
  // The skipped sentence is entered as 0 with error for its path, which keeps scores and files in
  // step with the sentences.
  EXPECT_EQ(record["scoreArray"], rt::Json::array({"0", "70"}));
  EXPECT_EQ(record["pathArray"][0], "error");

  // Leaving during an attempt asks first.
  script(70, {{"Bye", 7}});
  press(screen->playBtn());
  screen->backBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  ASSERT_TRUE(screen->alert());
  EXPECT_EQ(screen->alert()->tipsMessage(), "本次跟读尚未完成，返回作业列表将放弃本次记录，你确定吗?");
  screen->alert()->pressButton(0);
  // Confirming the alert leaves the screen, so another one is on top now.
  EXPECT_NE(topScreen(), screen);
}

// The reading is scored once; the second submission comes from the alert and needs no new
// recording, which is why one script is enough.
TEST_F(SVHHGParagraghVCTest, AFailedSubmissionCanBeSentAgain) {
  setParagraph("Fine.", "s1");
  auto screen = open(2, 1);
  script(80, {{"Fine", 8}});
  // Only the first submission meets this fault, so the resend gets through.
  server->faults().inject(backend::HttpFault::Status500, kSubmitPath, 1);
  press(screen->playBtn());
  run(std::chrono::seconds(2));
  ASSERT_TRUE(pumpUntil([&] { return screen->alert() != nullptr; }));
  EXPECT_EQ(screen->alert()->tipsMessage(), "你的作业被大灰狼吃啦");
  EXPECT_FALSE(screen->warningView());
  EXPECT_TRUE(screen->playBtn()->isEnabled()) << "a failure never leaves the screen locked";
  screen->alert()->pressButton(0);  // "重新提交"
  // The text is compared too, because the alert about the failure would already satisfy a mere
  // check for an alert.
  ASSERT_TRUE(pumpUntil([&] { return screen->alert() && screen->alert()->tipsMessage() == "老师收到你的作业"; }));
  // The request that met the fault is not among the posted forms, so only the resend is counted.
  EXPECT_EQ(routes->posted(kSubmitPath).size(), 1u);
}

TEST_F(SVHHGParagraghVCTest, TheListOpensAParagraphWorkWithTheRowsValues) {
  // The end time is formatted in the default zone, so a fixed zone makes the expected text
  // independent of the machine.
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  setParagraph("Fine.", "s1");
  rt::Json page = rt::Json::array();
  // A single work with ntype 2 and worknum 2; the screen is expected to receive them as its type
  // and count.
  page.push_back({{"detId", 31}, {"workId", 8}, {"worknum", 2}, {"msgType", -1}, {"ntype", 2},
                  {"endTime", 1425196800000LL}, {"remark", ""}, {"addTime", 5}, {"msgcont", ""},
                  {"remarkType", -1}, {"score", -1}, {"workName", "Unit 3"}});
  routes->setData("/v2/speeking/get_list_studentwork_by_uid", modulePupil.userId, page);
  auto list = show(ui::ViewController::make<SVKESCSReadingVC>());
  list->loading();
  waitForRequests("/v2/speeking/get_list_studentwork_by_uid", 1);
  // The loading flag falls only after the reply was read, which happens later than the request
  // seen above; the rows exist after that.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !list->pages().isLoading(list->status()); },
                                           std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  list->tableView()->layoutIfNeeded();
  // The only work on the page is reached at row 1, not at row 0.
  list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(1, 0));
  auto* inputs = topInputs<ParagraphReadAloudInputs>();
  ASSERT_TRUE(inputs) << topClass();
  EXPECT_EQ(inputs->type, 2);
  EXPECT_EQ(inputs->homeworkId, 31);
  EXPECT_EQ(inputs->workId, 8);
  EXPECT_EQ(inputs->count, 2);
  // 1425196800000 ms is 08:00 UTC on that day, eight hours behind Shanghai.
  EXPECT_EQ(inputs->endTimeStr, "2015-03-01 16:00:00");
  EXPECT_FALSE(inputs->isDoAgain);
  // The screen holds the list weakly; the cast gives the list's address as the preview interface,
  // so that like pointers are compared.
  EXPECT_EQ(inputs->previewController.lock().get(), static_cast<ReadAloudListPreview*>(list.get()));
  // The default zone belongs to the whole process and would otherwise stay set for later tests.
  rt::TimeZone::setDefault(rt::TimeZone::machineZone());
}

}  // namespace
