/*
 * Drives the word read-aloud screen through whole exercises, against a local HTTP backend and an
 * IM file server, with scripted speech evaluations in place of real scoring. A typical test stores
 * tones and a word list, opens the screen, queues evaluations in the order the readings will need
 * them, then presses buttons and checks labels, scores, recordings and the submitted form.
 * Playback, recording and scheduled steps move on with the test clock through runUntil and run,
 * while pumpUntil waits for network replies. The audio hosts, the evaluator maker and the transfer
 * queue are shared by the whole process, so the fixture sets them up and clears them around each
 * test. The first test needs no screen and checks how a reply is parsed and its URLs built.
 */
#include "english/screens/readaloud/SVHHGWordVC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "english/readaloud/ReadAloudPlayer.h"
#include "english/readaloud/ReadAloudSettings.h"
#include "english/readaloud/SVKESHHGWord.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "english/screens/readaloud/SVHHGImageView.h"
#include "english/session/SVKECSXYY.h"
#include "im/file/SVFileTransfer.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/speech/ScriptedSpeechEvaluator.h"
#include "platform/runtime/time/TimeZone.h"
#include "proto/WireValues.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"
#include "tools/backend/im/ImFileService.h"

namespace {

using speech::ScriptedSpeechEvaluator;

// The load path keys the served data, the injected faults and the request log that open() counts.
// The submit path is watched to prove that a work was sent, or that a practice round sent nothing.
constexpr const char* kWordsPath = "/v2/speeking/get_words_by_workid";
constexpr const char* kWordSubmitPath = "/v2/speeking/save_work_word";

// Half a second of quiet, as the microphone hands it over.
const std::vector<uint8_t> kWordQuiet(16000, 0);

// Uses no fixture, so it sets the process-wide audio hosts itself and empties them once the words
// are parsed. The hosts must be set before parsing, because that is when file names become full
// URLs.
TEST(SVKESHHGWordTest, ReadsWordEntriesAndResolvesTheirFiles) {
  // Pictures resolve against the first base and audio against the second. The picture path brings
  // its own leading slash, so that base has none at its end; the bare name "good" needs the slash
  // that closes the second base.
  ReadAloudSettings::setAudioHosts("http://files.test/kelpa", "http://audio.test:8081/redoziruziz/");
  const auto words = SVKESHHGWord::wordsFromReply(rt::Json::array(
      {{{"wId", "7"}, {"words", "ice-cream"}, {"syllable", "ice-cream"}, {"symbol", "ais kriːm"},
        {"wordFile", "good"}, {"wordPic", "/UploadFile/a b.png"}, {"ord", 2}},
       "not a word",
       {{"wId", 8}, {"wordFile", "http://x.test/w.mp3"}, {"sentences", ""}}}));
  ASSERT_EQ(words.size(), 2u) << "an entry that is not a dictionary is no word";
  // The id comes as the string "7" in this entry and as a number in the other one, so the parser
  // has to accept a numeric string.
  EXPECT_EQ(words[0].wId, 7);
  EXPECT_EQ(words[0].ord, 2);
  EXPECT_EQ(words[0].syllabel, "ice-cream");
  // A bare name gets the audio base in front and ".mp3" behind.
  EXPECT_EQ(words[0].wordFile, "http://audio.test:8081/redoziruziz/good.mp3");
  // The space stays as it is here: resolving and escaping are separate steps, and
  // escapedPictureURL does the second.
  EXPECT_EQ(words[0].wordPic, "http://files.test/kelpa/UploadFile/a b.png");
  // A full URL passes through unchanged, with no base and no second extension.
  EXPECT_EQ(words[1].wordFile, "http://x.test/w.mp3");
  // An empty sentence is kept empty in the word and replaced when it is shown, so the page never
  // has a blank line there.
  EXPECT_EQ(SVKESHHGWord::sentenceText(words[1].sentences), "无");
  // A dictionary where the list belongs gives no words, even though it looks like a single entry.
  EXPECT_TRUE(SVKESHHGWord::wordsFromReply(rt::Json::object({{"wId", 1}})).empty());
  ReadAloudSettings::setAudioHosts("", "");

  // The scheme, host and slashes survive, while characters that would start a query or fragment
  // are escaped, so the whole rest is read as a path. "%" is escaped too ("50%" becomes "50%25"),
  // which means that a URL escaped twice comes out different. Non-ASCII characters stay untouched.
  struct Case {
    const char* url;
    const char* escaped;
  } cases[] = {
      {"http://h.test/p/a b.png", "http://h.test/p/a%20b.png"},
      {"http://h.test/p?x=1&y=[2]#f", "http://h.test/p%3Fx%3D1%26y%3D%5B2%5D%23f"},
      {"http://h.test/50%'\"{}|\\^~`<>", "http://h.test/50%25%27%22%7B%7D%7C%5C%5E%7E%60%3C%3E"},
      {"http://h.test/图.png", "http://h.test/图.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(SVKESHHGWord::escapedPictureURL(c.url), c.escaped) << c.url;
}

// Ties together the screen, the audio routes and one scripted evaluator. Screens opened one after
// another in a test share that evaluator and the request log, so counts and queued scripts carry
// over between them.
class SVHHGWordVCTest : public english_screen_test::EnglishScreenTest {
 protected:
  // The base class goes first because it provides the server that the audio routes are installed
  // on. The hosts then point at those routes, so a word whose file is "apple" loads the tone
  // stored under that name.
  void SetUp() override {
    EnglishScreenTest::SetUp();
    audio = backend::ReadAloudAudioRoutes::install(*server);
    ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
    // One second long: tests that step 1100 ms after starting rely on this to be past the
    // reference audio and into the recording.
    tone = mp3_fixture::toneMp3(1.0);
    evaluator = ScriptedSpeechEvaluator::create();
    // The maker ignores its argument and returns the same evaluator each time, so starts(),
    // stops() and textsSet() cover the whole test. The lambda holds its own reference to it.
    speech::SpeechEvaluator::setMaker([e = evaluator](const std::string&) { return e; });
  }
  // Undoes the process-wide settings before the base class is torn down, so no later test meets
  // this one's evaluator, hosts or transfers.
  void TearDown() override {
    speech::SpeechEvaluator::setMaker(nullptr);
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    // Cancelling does not empty the queue at once, so the main loop is run until the operations
    // are gone, for at most five seconds. Running out of time is not treated as a failure.
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    ReadAloudSettings::setAudioHosts("", "");
    EnglishScreenTest::TearDown();
  }
  // One reading's evaluation: the first word's score (0 to 10) decides it.
  void script(double wordScore, std::optional<std::string> error = std::nullopt) {
    // Queues one evaluation; scripts are used in the order they are added. An error makes the
    // evaluation fail with that text instead of giving a score.
    ScriptedSpeechEvaluator::Script s;
    s.volumes = {40, 80};
    s.buffers = {kWordQuiet};
    // The total is ten times the word's score: 8 gives 80, the value the screen then keeps. The
    // silence entry with 0 stands before the word, so it must not be mistaken for the word's
    // score.
    s.result = ScriptedSpeechEvaluator::resultText(wordScore * 10, {{"sil", 0}, {"w", wordScore}});
    s.pieceBytes = 16;
    s.errorDomain = std::move(error);
    evaluator->addScript(std::move(s));
  }
  // Lets the clock run in steps of 100 ms until `done`, for at most `limit`.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    // The condition is tested before the first step, so a state already reached costs no time, and
    // once more after the last step. The default limit comes to 300 steps.
    for (auto spent = std::chrono::milliseconds(0); spent < limit; spent += std::chrono::milliseconds(100)) {
      if (done()) return true;
      run(std::chrono::milliseconds(100));
    }
    return done();
  }
  // Builds one entry of the reply. The symbol and picture are derived from the text ("s-apple",
  // "pic-apple") so that checks can tell words apart. The file has to match a name given to
  // putAudio; one that was never stored makes a word without audio.
  static rt::Json word(int wId, const std::string& text, const std::string& file, const std::string& sentence = "") {
    return {{"wId", wId},        {"words", text},          {"syllable", text}, {"symbol", "s-" + text},
            {"pretations", "m"}, {"sentences", sentence}, {"wordFile", file}, {"wordPic", "pic-" + text}};
  }
  // Shows a screen and returns once its word list has loaded or failed. The inputs are set before
  // show(), since showing the screen leads to the request that uses them.
  std::shared_ptr<SVHHGWordVC> open(int readCount, bool isDoAgain = false) {
    auto screen = ui::ViewController::make<SVHHGWordVC>();
    screen->homeworkId = 345;
    screen->workId = 67;
    screen->titleStr = "Unit 4 words";
    screen->readCount = readCount;
    screen->isDoAgain = isDoAgain;
    screen->endTimeStr = "2026-12-20 18:00:00";
    show(screen);
    // The log keeps the requests of earlier screens, so the wait is for a running total: the
    // second screen of a test waits for request 2. A test that reloads has to raise the count
    // itself.
    waitForRequests(kWordsPath, ++loads);
    // Either outcome ends the wait: an enabled start button means the words are ready, an alert
    // means the load failed. Callers check which one they got.
    EXPECT_TRUE(pumpUntil([&] { return screen->playBtn()->isEnabled() || screen->alert(); }));
    // Waits for the remaining requests and lets the main loop finish their callbacks, so that a
    // late reply does not disturb the first step of a test.
    EXPECT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
    rt::RunLoop::main().drain();
    return screen;
  }
  // The zero advance lets work that the press made due at once run before the caller checks
  // anything, without moving the clock.
  void press(const std::shared_ptr<ui::Button>& button) {
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    advance(std::chrono::milliseconds(0));
  }
  // The second, zero advance gives a turn to work that the first one scheduled for the very moment
  // it reached.
  void run(std::chrono::milliseconds by) {
    advance(by);
    advance(std::chrono::milliseconds(0));
  }
  // Finds a label by its position on the page: 2 is the symbol and 6 the sentence. The position
  // must hold a label, as the cast is not checked, and a change in the order of the page's
  // subviews changes these numbers.
  std::string label(const std::shared_ptr<ui::View>& page, std::size_t i) {
    return std::dynamic_pointer_cast<ui::Label>(page->subviews().at(i))->text();
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;
  std::shared_ptr<ScriptedSpeechEvaluator> evaluator;
  std::string tone;
  // Word list requests expected in the log so far in this test; raised just before waiting for the
  // next one.
  std::size_t loads = 0;
};

// Covers the page before and just after the start: layout, counter, ticks, recordings folder, then
// start, pause and background.
TEST_F(SVHHGWordVCTest, WordsAreLaidOutOnePageEachWithTicksCounterAndAnEmptyRecordingsFolder) {
  for (const char* name : {"apple", "pear", "plum"}) audio->putAudio(name, tone);
  routes->setData(kWordsPath, modulePupil.userId,
                  rt::Json::array({word(1, "apple", "apple", "An apple a day."), word(2, "pear", "pear"),
                                   word(3, "plum", "plum")}));
  auto screen = open(3);
  EXPECT_EQ(server->log().entriesFor(kWordsPath).back().queryValue("workId"), "67");
  ASSERT_EQ(screen->wordArray().size(), 3u);
  EXPECT_EQ(screen->titleLabel()->text(), "Unit 4 words");
  EXPECT_EQ(screen->tipsLabel()->text(), "1/3");
  ASSERT_EQ(screen->scrollViewArray().size(), 3u);
  const double width = screen->scrollView()->bounds().size.width;
  // Pages stand side by side at the scroll view's width, so page i starts at i * width.
  EXPECT_EQ(screen->scrollView()->contentSize().width, 3 * width);
  EXPECT_EQ(screen->scrollViewArray()[1]->frame().origin.x, width);
  // The tag is a base plus the word's index, counted from 0.
  EXPECT_EQ(screen->wordLabelArray()[2]->tag(), SVHHGWordVC::kLabelTag + 2);
  EXPECT_EQ(label(screen->scrollViewArray()[0], 2), "[s-apple]");
  EXPECT_EQ(label(screen->scrollViewArray()[0], 6), "An apple a day.");
  EXPECT_EQ(label(screen->scrollViewArray()[1], 6), "无");
  ASSERT_TRUE(screen->pictureAt(0));
  EXPECT_EQ(screen->pictureAt(0)->url, screen->wordArray()[0].wordPic);
  // A tick stands for a reading, not a word; both happen to be three here. They are placed from
  // the right edge inwards: for a width W the first is at W - 11, the second at W - 26 and the
  // third at W - 41.
  for (int i = 0; i < 3; ++i) {
    auto tick = screen->tipsView()->viewWithTag(SVHHGWordVC::kFirstTickTag + i);
    ASSERT_TRUE(tick) << i;
    EXPECT_EQ(tick->frame().origin.x, screen->tipsView()->bounds().size.width - 15 * i - 11);
  }
  EXPECT_EQ(screen->oralFilePath().parent_path().filename(), std::to_string(SVKECSXYY::shareSingleton()->userId));
  // Without the separator, 345 and 67 would share a folder with 34 and 567.
  EXPECT_EQ(screen->oralFilePath().filename(), "345_67") << "the two ids kept apart";
  EXPECT_TRUE(std::filesystem::is_empty(screen->oralFilePath()));

  // Swiping while paused shows the page's number; starting returns to the current word.
  screen->scrollView()->setContentOffset(ui::PointMake(2 * width, 0));
  // The counter follows this callback, so the test calls it after moving the offset. An offset of
  // 2 * width is page index 2, shown as "3/3".
  screen->scrollViewDidEndDecelerating(*screen->scrollView());
  EXPECT_EQ(screen->tipsLabel()->text(), "3/3");
  press(screen->playBtn());
  EXPECT_EQ(screen->tipsLabel()->text(), "1/3");
  EXPECT_FALSE(screen->isStop());
  EXPECT_TRUE(screen->isSounding());
  EXPECT_EQ(screen->playBtn()->titleForState(ui::ControlStateNormal).value_or(""), SVHHGWordVC::kPauseTitle);
  EXPECT_FALSE(screen->soundImageView()->isHidden());
  // Swiping is locked while the exercise runs, which keeps the page in view on the word being
  // read.
  EXPECT_FALSE(screen->scrollView()->isScrollEnabled());

  // Pausing stops the sound; the background pauses a running exercise too.
  press(screen->playBtn());
  EXPECT_TRUE(screen->isStop());
  EXPECT_FALSE(screen->isSounding());
  EXPECT_TRUE(screen->soundImageView()->isHidden());
  press(screen->playBtn());
  // The press before this one set the exercise running again, so the stop seen below comes from
  // the background call.
  screen->DidEnterBackground();
  EXPECT_TRUE(screen->isStop());
  EXPECT_EQ(screen->playBtn()->titleForState(ui::ControlStateNormal).value_or(""), SVHHGWordVC::kStartTitle);
}

// The count comes from outside the screen and decides how many ticks are built, so it is brought
// into the range 0 to kMostReadings before use.
TEST_F(SVHHGWordVCTest, AReadingCountOutOfRangeIsBoundedAndTheExerciseStillRuns) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  auto many = open(std::numeric_limits<int>::max());
  EXPECT_EQ(many->readCount, SVHHGWordVC::kMostReadings);
  EXPECT_EQ(many->tipsView()->subviews().size(), 1u + SVHHGWordVC::kMostReadings) << "the label and a tick each";
  // Start, pause and start again while the word is being read: its readings count against the bound.
  script(8);
  press(many->playBtn());
  // This state means the reading was scored and is being played back, so the pause falls after one
  // reading has already been counted.
  ASSERT_TRUE(runUntil([&] { return many->playerType() == SVHHGWordVC::kOwnReading; }));
  press(many->playBtn());
  press(many->playBtn());
  EXPECT_FALSE(many->isStop());
  press(many->playBtn());
  navigation->popViewControllerAnimated(false);

  // No readings asked: starting finishes the word at once, and the button under the result starts nothing.
  auto none = open(-4);
  // A negative count becomes 0, which leaves the counter label alone in the tips view.
  EXPECT_EQ(none->readCount, 0);
  EXPECT_EQ(none->tipsView()->subviews().size(), 1u);
  press(none->playBtn());
  ASSERT_TRUE(runUntil([&] { return none->resultView() != nullptr; }));
  press(none->playBtn());
  // An index equal to the number of words means the exercise is over. The word still has its one
  // score entry, and the extra press must neither add another nor move the index.
  EXPECT_EQ(none->currentIndex(), 1);
  EXPECT_EQ(none->scoreArray().size(), 1u);
}

// The second word's file, "gone", was never stored, so starting that word raises the no-audio
// alert. One script is enough, because that word is never recorded.
TEST_F(SVHHGWordVCTest, WordsWithoutAudioCanBeSkippedToTheEndAndTheExerciseStartsAgain) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId,
                  rt::Json::array({word(1, "apple", "apple"), word(2, "gone", "gone")}));
  auto screen = open(1, /*isDoAgain=*/true);
  script(8);
  press(screen->playBtn());
  EXPECT_EQ(screen->currentIndex(), 0);
  ASSERT_TRUE(runUntil([&] { return screen->currentIndex() == 1; }));  // the first word is read and finished
  press(screen->playBtn());  // paused before the next word's scheduled start
  // Long enough for the scheduled start of the second word to come due. Had it survived the pause,
  // the missing audio would raise the alert here.
  run(std::chrono::milliseconds(600));
  EXPECT_FALSE(screen->alert()) << "a pause withdraws the scheduled start";
  EXPECT_FALSE(screen->isSounding());
  press(screen->playBtn());  // resumes at the second word
  EXPECT_EQ(screen->tipsLabel()->text(), "2/2");
  ASSERT_TRUE(screen->alert());
  EXPECT_EQ(screen->alert()->tipsMessage(), SVHHGWordVC::kNoAudio);
  EXPECT_TRUE(screen->isStop()) << "the exercise waits on the alert";
  screen->alert()->pressButton(0);  // "下一个" on the last word
  run(std::chrono::milliseconds(600));
  ASSERT_TRUE(screen->resultView()) << "skipping the last word finishes the exercise";
  EXPECT_TRUE(screen->resultView()->isUserInteractionEnabled()) << "practice: usable at once";
  // Scores and paths get an entry for a skipped word too, so their indexes keep matching the word
  // list. The placeholders are 0 and "error".
  ASSERT_EQ(screen->scoreArray().size(), 2u);
  EXPECT_EQ(screen->scoreArray()[0], 80);
  EXPECT_EQ(screen->scoreArray()[1], 0) << "a skipped word takes no other word's score";
  EXPECT_EQ(screen->pathArray()[1], "error") << "nor its recording";
  EXPECT_FALSE(screen->waitingView());
  EXPECT_TRUE(server->log().entriesFor(kWordSubmitPath).empty()) << "practice: nothing is sent";

  // "再次跟读": ready again, from the first word.
  screen->readAgainBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // Reading again has to reset the index, the counter, the scrolling and the results together; old
  // scores left behind would shift the entries of the next round.
  EXPECT_FALSE(screen->resultView());
  EXPECT_EQ(screen->currentIndex(), 0);
  EXPECT_TRUE(screen->isStop());
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_EQ(screen->tipsLabel()->text(), "1/2");
  EXPECT_TRUE(screen->scrollView()->isScrollEnabled());
  EXPECT_TRUE(screen->scoreArray().empty());

  // Leaving before starting leaves at once.
  press(screen->backBtn());
  // No alert comes up, because nothing has been read since the reset.
  EXPECT_NE(topScreen(), screen);
}

// Leaving is tested from a started exercise, then from a failed load, where the two buttons reload
// or go back.
TEST_F(SVHHGWordVCTest, LeavingAfterTheStartAsksFirstAndAFailedLoadOffersReloadOrLeave) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  auto screen = open(1);
  press(screen->playBtn());
  press(screen->backBtn());
  ASSERT_TRUE(screen->alert());
  EXPECT_EQ(screen->alert()->tipsMessage(), "本次跟读尚未完成，返回作业列表将放弃本次记录，你确定吗?");
  EXPECT_TRUE(screen->isStop());
  EXPECT_FALSE(screen->isSounding());
  screen->alert()->pressButton(1);  // "取消": stays, paused
  EXPECT_EQ(topScreen(), screen);
  // The exercise is paused by now, yet leaving asks again: having started is what counts, not
  // running at the moment.
  press(screen->backBtn());
  screen->alert()->pressButton(0);
  EXPECT_NE(topScreen(), screen);

  // An error status and an unreadable body must end in the same alert. The fault is injected for
  // one request, so the reload gets through.
  for (auto fault : {backend::HttpFault::Status500, backend::HttpFault::MalformedJson}) {
    server->faults().clear();
    server->faults().inject(fault, kWordsPath, 1);
    auto failed = open(1);
    ASSERT_TRUE(failed->alert());
    EXPECT_EQ(failed->alert()->tipsMessage(), "当前网络不稳定");
    EXPECT_FALSE(failed->playBtn()->isEnabled());
    failed->alert()->pressButton(0);  // "重新加载"
    // The reload is a further request for the same path. Without raising the count, the next
    // open() would be satisfied by this one and go on too early.
    waitForRequests(kWordsPath, ++loads);
    ASSERT_TRUE(pumpUntil([&] { return failed->playBtn()->isEnabled(); }));
    EXPECT_EQ(failed->wordArray().size(), 1u);
    navigation->popViewControllerAnimated(false);
  }
  server->faults().inject(backend::HttpFault::Status500, kWordsPath, 1);
  auto failed = open(1);
  ASSERT_TRUE(failed->alert());
  failed->alert()->pressButton(1);  // "返回列表"
  EXPECT_NE(topScreen(), failed);
}

TEST_F(SVHHGWordVCTest, TheListOpensAWordWorkWithTheRowsValues) {
  // The row's end time is in milliseconds and is shown in the default zone, so the zone is fixed
  // for the check: 1425196800000 is 08:00 UTC on 2015-03-01, which is 16:00 in Shanghai.
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  rt::Json page = rt::Json::array();
  // The values checked below come from this row: detId becomes homeworkId, worknum becomes
  // readCount and workName becomes titleStr.
  page.push_back({{"detId", 345}, {"workId", 67}, {"worknum", 2}, {"msgType", -1}, {"ntype", 0},
                  {"endTime", 1425196800000LL}, {"remark", ""}, {"addTime", 5}, {"msgcont", ""},
                  {"remarkType", -1}, {"score", -1}, {"workName", "Fruit"}});
  routes->setData("/v2/speeking/get_list_studentwork_by_uid", modulePupil.userId, page);
  auto list = show(ui::ViewController::make<SVKESCSReadingVC>());
  list->loading();
  waitForRequests("/v2/speeking/get_list_studentwork_by_uid", 1);
  ASSERT_TRUE(pumpUntil([&] { return !list->pages().isLoading(list->status()); }));
  rt::RunLoop::main().drain();
  // Lays the table out with the loaded page before a row is picked.
  list->tableView()->layoutIfNeeded();
  // The list holds a single work, yet it sits at row 1, so row 0 is not a work.
  list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(1, 0));
  auto* inputs = topInputs<WordReadAloudInputs>();
  ASSERT_TRUE(inputs) << topClass();
  EXPECT_EQ(topClass(), "SVHHGWordVC");
  EXPECT_EQ(inputs->homeworkId, 345);
  EXPECT_EQ(inputs->workId, 67);
  EXPECT_EQ(inputs->readCount, 2);
  EXPECT_EQ(inputs->titleStr, "Fruit");
  EXPECT_EQ(inputs->endTimeStr, "2015-03-01 16:00:00");
  EXPECT_FALSE(inputs->isDoAgain);
  EXPECT_FALSE(inputs->isUncompleteWord);
  // The screen holds the list weakly, hence the lock. The cast converts to the interface type
  // first, since the address of a base part may differ from that of the whole object.
  EXPECT_EQ(inputs->previewController.lock().get(), static_cast<ReadAloudListPreview*>(list.get()));
  // The default zone is process-wide, so the machine's own is put back for later tests.
  rt::TimeZone::setDefault(rt::TimeZone::machineZone());
}

TEST_F(SVHHGWordVCTest, EachWordIsReadTheSetTimesAndItsBestReadingArrivesWithTheSubmission) {
  for (const char* name : {"ice", "pear"}) audio->putAudio(name, tone);
  routes->setData(kWordsPath, modulePupil.userId,
                  rt::Json::array({word(1, "ice-cream", "ice"), word(2, "pear", "pear")}));
  auto screen = open(2);
  // Two words of two readings each: the first scores 70 and 70, the second 70 and 71. This covers
  // both a tie and an improvement.
  for (double score : {7.0, 7.0, 7.0, 7.1}) script(score);
  press(screen->playBtn());
  ASSERT_TRUE(runUntil([&] { return screen->playerType() == SVHHGWordVC::kOwnReading; }));
  // The hyphen is replaced by a space in the text given to the evaluator, while the word shown
  // keeps it.
  EXPECT_EQ(evaluator->textsSet().back(), "ice cream");
  // Recordings are named by the word's index from 0 and the reading's number from 1.
  EXPECT_EQ(screen->playingPath().filename(), "0_1.mp3") << "the reading just scored plays back";
  EXPECT_TRUE(english::ReadAloudPlayer::durationOfFile(screen->playingPath())) << "its file is complete";
  const auto& label = screen->wordLabelArray()[0];
  // 70 is shown in orange; another test expects green for 90 and red for 39.
  EXPECT_EQ(label->textColor(), ui::Color::rgb255(255, 150, 0));
  // The score is a child of the word's own label, so its absence can also show that a word has no
  // score yet.
  auto scoreLabel = std::dynamic_pointer_cast<ui::Label>(label->viewWithTag(SVHHGWordVC::kScoreLabelTag));
  ASSERT_TRUE(scoreLabel);
  EXPECT_EQ(scoreLabel->text(), "70'");
  auto tick = std::dynamic_pointer_cast<ui::ImageView>(screen->tipsView()->viewWithTag(SVHHGWordVC::kFirstTickTag));
  ASSERT_TRUE(tick && tick->image());
  EXPECT_EQ(tick->image()->name(), "KEdone-ac") << "the scored reading's tick is lit";

  ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }, std::chrono::seconds(60)));
  ASSERT_EQ(screen->pathArray().size(), 2u);
  // A later reading has to score strictly higher to take the place of the kept one.
  EXPECT_EQ(std::filesystem::path(screen->pathArray()[0]).filename(), "0_1.mp3") << "an equal later score keeps the first";
  EXPECT_EQ(std::filesystem::path(screen->pathArray()[1]).filename(), "1_2.mp3") << "a better one replaces it";
  auto line = std::dynamic_pointer_cast<ui::Label>(screen->resultView()->viewWithTag(602));
  ASSERT_TRUE(line);
  // The mean is 70.5, and the same truncated 70 is expected in the form's allScore.
  EXPECT_EQ(line->text(), "你的得分是70分") << "(70 + 71) / 2, truncated";
  EXPECT_TRUE(screen->waitingView()) << "the recordings go up under the overlay";
  // The result page stays locked until the submission has an outcome, good or bad.
  EXPECT_FALSE(screen->resultView()->isUserInteractionEnabled());

  ASSERT_TRUE(pumpUntil([&] { return !routes->posted(kWordSubmitPath).empty(); }));
  const auto form = routes->posted(kWordSubmitPath).front();
  EXPECT_EQ(form.value("allScore", ""), "70");
  EXPECT_EQ(form.value("wordcount", ""), "2");
  EXPECT_EQ(form.value("wordnum", ""), "2");
  EXPECT_EQ(form.value("detId", ""), "345");
  EXPECT_EQ(form.value("workid", ""), "67");
  EXPECT_EQ(form.value("endtime", ""), "2026-12-20 18:00:00");
  EXPECT_EQ(form.value("uid", ""), std::to_string(SVKECSXYY::shareSingleton()->userId));
  const std::string files = form.value("videofile", "");
  // The form carries the files twice: joined with "|" in word order, and one by one in the
  // details. The loop checks that both agree.
  const auto bar = files.find('|');
  ASSERT_NE(bar, std::string::npos) << files;
  const auto details = rt::Json::parse(form.value("details", "[]"));
  ASSERT_EQ(details.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string file = details[i].value("Videofile", "");
    EXPECT_EQ(details[i].value("Wid", ""), std::to_string(i + 1));
    EXPECT_EQ(details[i].value("Record", ""), "6");
    EXPECT_NE(file.find("/listener_spoken_work/"), std::string::npos) << file;
    EXPECT_EQ(file, i == 0 ? files.substr(0, bar) : files.substr(bar + 1));
  }
  // The alert comes with the server's answer, after the form was posted, so it needs a wait of its
  // own.
  ASSERT_TRUE(pumpUntil([&] { return screen->alert() != nullptr; }));
  EXPECT_EQ(screen->alert()->tipsMessage(), "老师收到你的作业");
  EXPECT_FALSE(screen->waitingView());
  EXPECT_TRUE(screen->resultView()->isUserInteractionEnabled());
}

// A pause must withdraw the timed end of a recording as well as stop the evaluator. Otherwise that
// step would fire later and finish a reading nobody made.
TEST_F(SVHHGWordVCTest, PausingDuringAReadingWithdrawsItsStepsAndTheReadingStartsAgain) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  auto screen = open(1, /*isDoAgain=*/true);
  script(9);
  press(screen->playBtn());
  run(std::chrono::milliseconds(1100));  // the reference audio ends; the reading records
  ASSERT_EQ(evaluator->starts(), 1);
  press(screen->playBtn());
  EXPECT_FALSE(evaluator->isRunning());
  // Taken after the pause, whose own stop may already be counted; ten seconds later the number
  // must be the same.
  const int stops = evaluator->stops();
  run(std::chrono::seconds(10));
  EXPECT_EQ(evaluator->stops(), stops) << "no end of the recording comes due while paused";
  EXPECT_FALSE(screen->resultView());
  press(screen->playBtn());
  EXPECT_EQ(screen->playerType(), SVHHGWordVC::kReference) << "the word is played again";
  EXPECT_TRUE(screen->isSounding());
  ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
  // The interrupted start and the repeated one make two, yet the word ends with a single score,
  // 90, from the one queued script.
  EXPECT_EQ(evaluator->starts(), 2);
  ASSERT_EQ(screen->scoreArray().size(), 1u);
  EXPECT_EQ(screen->scoreArray()[0], 90);
}

// Four scripts serve three words, because the first fails and its word is read again.
TEST_F(SVHHGWordVCTest, EvaluationsAreScoredWithinBoundsAndAFailedOneCanBeReadAgain) {
  for (const char* name : {"a", "b", "c"}) audio->putAudio(name, tone);
  routes->setData(kWordsPath, modulePupil.userId,
                  rt::Json::array({word(1, "one", "a"), word(2, "two", "b"), word(3, "three", "c")}));
  auto screen = open(1, /*isDoAgain=*/true);
  script(0, "录音错误");
  script(9);
  // The kept score is held at 100, in the label as well as in scoreArray.
  script(13);   // 130 from a faulty evaluator
  script(3.9);  // 39
  press(screen->playBtn());
  ASSERT_TRUE(runUntil([&] { return screen->alert() != nullptr; }));
  EXPECT_EQ(screen->alert()->tipsMessage(), "录音错误");
  ASSERT_EQ(screen->alert()->buttons().size(), 2u);
  EXPECT_EQ(screen->alert()->buttons()[0]->titleForState(ui::ControlStateNormal).value_or(""), "再次跟读");
  EXPECT_TRUE(screen->isStop());
  screen->alert()->pressButton(0);
  EXPECT_FALSE(screen->isStop()) << "reading again runs the exercise";
  EXPECT_EQ(screen->playerType(), SVHHGWordVC::kReference);

  // What is shown for each word once it is scored; the rows follow the order of the exercise,
  // which runs on between them.
  struct Case {
    int word;
    const char* shown;
    ui::Color color;
    bool warned;
  } cases[] = {
      {0, "90'", ui::Color::rgb255(0, 153, 47), false},
      {1, "100'", ui::Color::rgb255(0, 153, 47), false},
      {2, "39'", ui::Color::rgb255(255, 0, 0), true},
  };
  for (const auto& c : cases) {
    const auto& label = screen->wordLabelArray()[static_cast<std::size_t>(c.word)];
    ASSERT_TRUE(runUntil([&] { return label->viewWithTag(SVHHGWordVC::kScoreLabelTag) != nullptr; })) << c.word;
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(label->viewWithTag(SVHHGWordVC::kScoreLabelTag))->text(), c.shown);
    EXPECT_EQ(label->textColor(), c.color) << c.word;
    // Of these scores, 39 alone brings up the notice; 90 and 100 leave it out.
    EXPECT_EQ(screen->warningView() != nullptr, c.warned) << c.word;
  }
  run(std::chrono::seconds(2));
  EXPECT_FALSE(screen->warningView()) << "the notice goes after two seconds";
  ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
  const double best[] = {90, 100, 39};
  ASSERT_EQ(screen->scoreArray().size(), 3u);
  // Compared with a tolerance, as the scores are floating-point products such as 3.9 * 10. A
  // missing score turns into -1 and fails the check instead of throwing.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(screen->scoreArray()[i].value_or(-1), best[i], 1e-4) << i;
}

// The evaluator's error text decides the path: this one leads to a plain recording without an
// alert, while a general recording error stops the exercise and asks.
TEST_F(SVHHGWordVCTest, AWordOutsideTheDictionaryIsRecordedPlainlyAndLeftOutOfTheMean) {
  for (const char* name : {"a", "b"}) audio->putAudio(name, tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "Xq", "a"), word(2, "two", "b")}));
  auto screen = open(1);
  script(0, SVHHGWordVC::kNotInDictionary);
  script(8);
  press(screen->playBtn());
  // Gets past the one-second reference audio, so the evaluated recording is under way when the
  // next step begins.
  run(std::chrono::milliseconds(1100));
  run(std::chrono::seconds(4));  // the evaluator gives up on the word: a plain recording follows
  EXPECT_EQ(evaluator->starts(), 1);
  ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
  // One start for the failed word and one for the second word; an evaluated retry would have made
  // three.
  EXPECT_EQ(evaluator->starts(), 2) << "the plain recording needs no evaluator";
  EXPECT_FALSE(screen->wordLabelArray()[0]->viewWithTag(SVHHGWordVC::kScoreLabelTag)) << "no score is made up";
  ASSERT_EQ(screen->scoreArray().size(), 2u);
  // The entry exists but holds no value. That differs from the 0 of a skipped word, and it keeps
  // the word out of the mean: 80 / 1 gives 80, where counting it as 0 would give 40.
  EXPECT_FALSE(screen->scoreArray()[0]);
  EXPECT_EQ(std::filesystem::path(screen->pathArray()[0]).filename(), "0_1.mp3") << "the plain recording is kept";
  ASSERT_TRUE(pumpUntil([&] { return !routes->posted(kWordSubmitPath).empty(); }));
  const auto form = routes->posted(kWordSubmitPath).front();
  EXPECT_EQ(form.value("allScore", ""), "80") << "only the evaluated word counts";
  const auto details = rt::Json::parse(form.value("details", "[]"));
  ASSERT_EQ(details.size(), 2u);
  EXPECT_NE(details[0].value("Videofile", "").find("/listener_spoken_work/"), std::string::npos)
      << "and sent with the work";
}

// Each recording goes up while the exercise continues, so the end of the last word can meet an
// upload that has no answer yet. Both ways out of that are run here.
TEST_F(SVHHGWordVCTest, AnUploadStillUnderWayWhenTheLastWordEndsIsWaitedForNotSentAgain) {
  for (const char* name : {"a", "b"}) audio->putAudio(name, tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "one", "a"), word(2, "two", "b")}));
  auto& fileServer = im->fileService().fileServer();
  // The file server holds its answers to uploads, so the first word's
  // recording is still going up when the last word ends (7 s after it). Then
  // the held answer comes due, or the upload's read time-out (15 s after its
  // head) ends it first and the recording must be sent again.
  struct Case {
    // How long the answer is held, and how far the clock then moves on. With the last word ending
    // at about 7 s, 5 s more passes the answer due at 10 s but not the 15 s time-out; 10 s more
    // passes the time-out, while an answer held for an hour never comes.
    const char* name;
    rt::Clock::Duration held;
    std::chrono::seconds thenRun;
  } cases[] = {
      {"answered late", rt::seconds(10), std::chrono::seconds(5)},
      {"never answered", rt::seconds(3600), std::chrono::seconds(10)},
  };
  std::size_t submitted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(1);
    script(9);
    script(8);
    backend::ImFaults faults;
    // The answers alone are held back; the upload's own frames still arrive and can be counted.
    faults.delayReplyCommand = wire::value(wire::CommandId::UploadFileAck);
    faults.replyDelay = c.held;
    fileServer.setFaults(faults);
    // The server's counter runs on through both cases, so the new upload is recognised by growth
    // over this value.
    const std::size_t uploadFrames = fileServer.receivedCount(wire::CommandId::UploadFile);
    press(screen->playBtn());
    ASSERT_TRUE(runUntil([&] { return screen->currentIndex() == 1; }));
    // The clock must not run through the second word before the upload is really under way, or the
    // timing above would not hold.
    ASSERT_TRUE(pumpUntil([&] { return fileServer.receivedCount(wire::CommandId::UploadFile) > uploadFrames; }))
        << "the first word's upload has reached the file server";
    ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
    // videoFile is filled in from the server's answer, so an empty one shows that the upload is
    // still open.
    ASSERT_TRUE(screen->wordArray()[0].videoFile.empty()) << "the first word's upload has not been answered yet";
    // A second upload of the same file would clash with it at the file server,
    // which gathers an upload's blocks by the file's digest.
    EXPECT_EQ(SVFileTransfer::sharedInstance()->transferQueue()->operationCount(), 1u)
        << "the recording under way is waited for, not sent again";
    // Cleared before the clock moves on, so that the second word's upload, and the repeated one in
    // the second case, are answered without the hold.
    fileServer.setFaults({});
    run(c.thenRun);
    ASSERT_TRUE(pumpUntil([&] { return screen->alert() != nullptr; }));
    EXPECT_EQ(screen->alert()->tipsMessage(), "老师收到你的作业");
    // Exactly one more submission per case: waiting for the upload must not lead to a second form.
    ASSERT_EQ(routes->posted(kWordSubmitPath).size(), ++submitted);
    const auto details = rt::Json::parse(routes->posted(kWordSubmitPath).back().value("details", "[]"));
    ASSERT_EQ(details.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_NE(details[i].value("Videofile", "").find("/listener_spoken_work/"), std::string::npos) << i;
    screen->alert()->pressButton(0);
    navigation->popViewControllerAnimated(false);
  }
}

// A refused submission and an unreadable answer are handled alike. The exercise is then read again
// on the same screen to show that the work counts as handed in.
TEST_F(SVHHGWordVCTest, AFailedSubmissionCanBeSentAgainAndAFinishedWorkIsThenPracticeOnly) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  // Accepted submissions over both rounds. A faulted attempt does not show up among the posted
  // forms, so each round adds one.
  std::size_t sent = 0;
  for (auto fault : {backend::HttpFault::Status500, backend::HttpFault::MalformedJson}) {
    server->faults().clear();
    server->faults().inject(fault, kWordSubmitPath, 1);
    auto screen = open(1);
    // Marks the work as unfinished. Once the submission succeeds, isDoAgain is expected to be set,
    // and that turns later rounds into practice.
    screen->isUncompleteWord = true;
    script(9);
    press(screen->playBtn());
    ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return screen->alert() != nullptr; }));
    EXPECT_EQ(screen->alert()->tipsMessage(), "你的作业被大灰狼吃啦");
    EXPECT_FALSE(screen->waitingView()) << "a failure never leaves the page locked";
    EXPECT_TRUE(screen->resultView()->isUserInteractionEnabled());
    EXPECT_EQ(screen->readAgainBtn()->frame().origin.y, screen->view()->bounds().size.height - 94);
    screen->alert()->pressButton(0);  // "重新提交"
    EXPECT_TRUE(screen->waitingView());
    // The message is checked along with the alert, so that the earlier failure alert cannot end
    // the wait.
    ASSERT_TRUE(pumpUntil([&] { return screen->alert() && screen->alert()->tipsMessage() == "老师收到你的作业"; }));
    EXPECT_EQ(routes->posted(kWordSubmitPath).size(), ++sent);
    EXPECT_TRUE(screen->isDoAgain) << "the unfinished work is done";

    // Read again: practice only, nothing more is sent.
    screen->alert()->pressButton(0);
    screen->readAgainBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    script(9);
    press(screen->playBtn());
    ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
    EXPECT_TRUE(screen->resultView()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->waitingView());
    navigation->popViewControllerAnimated(false);
  }
  // The practice rounds added nothing to the count.
  EXPECT_EQ(routes->posted(kWordSubmitPath).size(), sent);
}

// A replay has two parts: the word's reference audio, then its best recording. The state of the
// first part tells where it was asked for, kReplay on the word pages and kResultRow in the result
// table.
TEST_F(SVHHGWordVCTest, AFinishedWordReplaysItsAudioThenItsBestReadingWhilePausedAndFromTheResultPage) {
  for (const char* name : {"a", "b"}) audio->putAudio(name, tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "one", "a"), word(2, "two", "b")}));
  auto screen = open(1, /*isDoAgain=*/true);
  script(9);
  script(8);
  press(screen->playBtn());
  // The index alone changes before the second word's scheduled start; waiting for sound as well
  // makes sure that the word is really playing.
  ASSERT_TRUE(runUntil([&] { return screen->currentIndex() == 1 && screen->isSounding(); }));
  screen->readWord(0);
  EXPECT_NE(screen->playerType(), SVHHGWordVC::kReplay) << "no replay while the exercise runs";
  press(screen->playBtn());
  // The second word is still the current one and has no finished reading to play.
  screen->readWord(1);
  EXPECT_FALSE(screen->isSounding()) << "the current word is not replayed";
  screen->readWord(0);
  EXPECT_EQ(screen->playerType(), SVHHGWordVC::kReplay);
  EXPECT_TRUE(screen->isSounding());
  ASSERT_TRUE(runUntil([&] { return screen->playerType() == SVHHGWordVC::kBest; }));
  EXPECT_EQ(screen->playingPath().filename(), "0_1.mp3");

  // Starting after a replay goes on with the second word and still reaches the result page.
  press(screen->playBtn());
  ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
  ASSERT_EQ(screen->resultTable()->numberOfRowsInSection(0), 2);
  // On the result page the last word is finished too, so its row can be replayed.
  screen->didSelectResultRow(1);
  EXPECT_EQ(screen->playerType(), SVHHGWordVC::kResultRow);
  ASSERT_TRUE(runUntil([&] { return screen->playerType() == SVHHGWordVC::kBest; }));
  EXPECT_EQ(screen->playingPath().filename(), "1_1.mp3");
}

// The upload fails before any form is posted, so the retry has to send the recording first and the
// form after it.
TEST_F(SVHHGWordVCTest, AnUploadThatFailsBeforeTheSubmissionCanBeTriedAgain) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  auto screen = open(1);
  script(9);
  // Cuts the upload off before its first byte, so no recording can arrive.
  im->fileService().setFileFaults({.cutUploadAfterBytes = 0});
  press(screen->playBtn());
  ASSERT_TRUE(runUntil([&] { return screen->resultView() != nullptr; }));
  ASSERT_TRUE(pumpUntil([&] {
    // The clock is moved inside the condition, because the failure needs time to pass as well as
    // network traffic.
    run(std::chrono::milliseconds(500));
    return screen->alert() != nullptr;
  }));
  EXPECT_EQ(screen->alert()->tipsMessage(), "上传文件失败");
  EXPECT_FALSE(screen->waitingView());
  // Lifted before the button is pressed, so the second attempt can succeed.
  im->fileService().setFileFaults({});
  screen->alert()->pressButton(0);  // "再次上传"
  EXPECT_TRUE(screen->waitingView());
  ASSERT_TRUE(pumpUntil([&] { return !routes->posted(kWordSubmitPath).empty(); }));
  const auto details = rt::Json::parse(routes->posted(kWordSubmitPath).front().value("details", "[]"));
  ASSERT_EQ(details.size(), 1u);
  // The details carry a path from the file server, which shows that the form waited for the
  // repeated upload.
  EXPECT_NE(details[0].value("Videofile", "").find("/listener_spoken_work/"), std::string::npos);
}

}  // namespace
