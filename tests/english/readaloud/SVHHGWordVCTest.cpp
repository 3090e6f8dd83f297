#include "english/screens/readaloud/SVHHGWordVC.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "english/readaloud/ReadAloudSettings.h"
#include "english/readaloud/SVKESHHGWord.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "english/screens/readaloud/SVHHGImageView.h"
#include "english/session/SVKECSXYY.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/time/TimeZone.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace {

constexpr const char* kWordsPath = "/v2/speeking/get_words_by_workid";

TEST(SVKESHHGWordTest, ReadsWordEntriesAndResolvesTheirFiles) {
  ReadAloudSettings::setAudioHosts("http://files.test/kelpa", "http://audio.test:8081/redoziruziz/");
  const auto words = SVKESHHGWord::wordsFromReply(rt::Json::array(
      {{{"wId", "7"}, {"words", "ice-cream"}, {"syllable", "ice-cream"}, {"symbol", "ais kriːm"},
        {"wordFile", "good"}, {"wordPic", "/UploadFile/a b.png"}, {"ord", 2}},
       "not a word",
       {{"wId", 8}, {"wordFile", "http://x.test/w.mp3"}, {"sentences", ""}}}));
  ASSERT_EQ(words.size(), 2u) << "an entry that is not a dictionary is no word";
  EXPECT_EQ(words[0].wId, 7);
  EXPECT_EQ(words[0].ord, 2);
  EXPECT_EQ(words[0].syllabel, "ice-cream");
  EXPECT_EQ(words[0].wordFile, "http://audio.test:8081/redoziruziz/good.mp3");
  EXPECT_EQ(words[0].wordPic, "http://files.test/kelpa/UploadFile/a b.png");
  EXPECT_EQ(words[1].wordFile, "http://x.test/w.mp3");
  EXPECT_EQ(SVKESHHGWord::sentenceText(words[1].sentences), "无");
  EXPECT_TRUE(SVKESHHGWord::wordsFromReply(rt::Json::object({{"wId", 1}})).empty());
  ReadAloudSettings::setAudioHosts("", "");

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

class SVHHGWordVCTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    audio = backend::ReadAloudAudioRoutes::install(*server);
    ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
    tone = mp3_fixture::toneMp3(1.0);
  }
  void TearDown() override {
    ReadAloudSettings::setAudioHosts("", "");
    EnglishScreenTest::TearDown();
  }
  static rt::Json word(int wId, const std::string& text, const std::string& file, const std::string& sentence = "") {
    return {{"wId", wId},        {"words", text},          {"syllable", text}, {"symbol", "s-" + text},
            {"pretations", "m"}, {"sentences", sentence}, {"wordFile", file}, {"wordPic", "pic-" + text}};
  }
  std::shared_ptr<SVHHGWordVC> open(int readCount) {
    auto screen = ui::ViewController::make<SVHHGWordVC>();
    screen->homeworkId = 345;
    screen->workId = 67;
    screen->titleStr = "Unit 4 words";
    screen->readCount = readCount;
    show(screen);
    waitForRequests(kWordsPath, ++loads);
    EXPECT_TRUE(pumpUntil([&] { return screen->playBtn()->isEnabled() || screen->alert(); }));
    EXPECT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
    rt::RunLoop::main().drain();
    return screen;
  }
  void press(const std::shared_ptr<ui::Button>& button) {
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    advance(std::chrono::milliseconds(0));
  }
  void run(std::chrono::milliseconds by) {
    advance(by);
    advance(std::chrono::milliseconds(0));
  }
  std::string label(const std::shared_ptr<ui::View>& page, std::size_t i) {
    return std::dynamic_pointer_cast<ui::Label>(page->subviews().at(i))->text();
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;
  std::string tone;
  std::size_t loads = 0;
};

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
  EXPECT_EQ(screen->scrollView()->contentSize().width, 3 * width);
  EXPECT_EQ(screen->scrollViewArray()[1]->frame().origin.x, width);
  EXPECT_EQ(screen->wordLabelArray()[2]->tag(), SVHHGWordVC::kLabelTag + 2);
  EXPECT_EQ(label(screen->scrollViewArray()[0], 2), "[s-apple]");
  EXPECT_EQ(label(screen->scrollViewArray()[0], 6), "An apple a day.");
  EXPECT_EQ(label(screen->scrollViewArray()[1], 6), "无");
  ASSERT_TRUE(screen->pictureAt(0));
  EXPECT_EQ(screen->pictureAt(0)->url, screen->wordArray()[0].wordPic);
  for (int i = 0; i < 3; ++i) {
    auto tick = screen->tipsView()->viewWithTag(SVHHGWordVC::kFirstTickTag + i);
    ASSERT_TRUE(tick) << i;
    EXPECT_EQ(tick->frame().origin.x, screen->tipsView()->bounds().size.width - 15 * i - 11);
  }
  EXPECT_EQ(screen->oralFilePath().parent_path().filename(), std::to_string(SVKECSXYY::shareSingleton()->userId));
  EXPECT_EQ(screen->oralFilePath().filename(), "345_67") << "the two ids kept apart";
  EXPECT_TRUE(std::filesystem::is_empty(screen->oralFilePath()));

  // Swiping while paused shows the page's number; starting returns to the current word.
  screen->scrollView()->setContentOffset(ui::PointMake(2 * width, 0));
  screen->scrollViewDidEndDecelerating(*screen->scrollView());
  EXPECT_EQ(screen->tipsLabel()->text(), "3/3");
  press(screen->playBtn());
  EXPECT_EQ(screen->tipsLabel()->text(), "1/3");
  EXPECT_FALSE(screen->isStop());
  EXPECT_TRUE(screen->isSounding());
  EXPECT_EQ(screen->playBtn()->titleForState(ui::ControlStateNormal).value_or(""), SVHHGWordVC::kPauseTitle);
  EXPECT_FALSE(screen->soundImageView()->isHidden());
  EXPECT_FALSE(screen->scrollView()->isScrollEnabled());

  // Pausing stops the sound; the background pauses a running exercise too.
  press(screen->playBtn());
  EXPECT_TRUE(screen->isStop());
  EXPECT_FALSE(screen->isSounding());
  EXPECT_TRUE(screen->soundImageView()->isHidden());
  press(screen->playBtn());
  screen->DidEnterBackground();
  EXPECT_TRUE(screen->isStop());
  EXPECT_EQ(screen->playBtn()->titleForState(ui::ControlStateNormal).value_or(""), SVHHGWordVC::kStartTitle);
}

TEST_F(SVHHGWordVCTest, WordsWithoutAudioCanBeSkippedToTheEndAndTheExerciseStartsAgain) {
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId,
                  rt::Json::array({word(1, "apple", "apple"), word(2, "gone", "gone")}));
  auto screen = open(2);
  press(screen->playBtn());
  EXPECT_EQ(screen->currentIndex(), 0);
  run(std::chrono::milliseconds(1100));  // the first word's audio ends
  EXPECT_EQ(screen->currentIndex(), 1);
  press(screen->playBtn());  // paused before the next word's scheduled start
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
  EXPECT_FALSE(screen->alert());
  EXPECT_EQ(screen->currentIndex(), 0) << "skipping the last word ends the exercise";
  EXPECT_TRUE(screen->isStop());
  EXPECT_FALSE(screen->isPlaying());
  EXPECT_EQ(screen->tipsLabel()->text(), "1/2");
  EXPECT_TRUE(screen->scrollView()->isScrollEnabled());

  // Leaving before starting leaves at once.
  press(screen->backBtn());
  EXPECT_NE(topScreen(), screen);
}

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
  press(screen->backBtn());
  screen->alert()->pressButton(0);
  EXPECT_NE(topScreen(), screen);

  for (auto fault : {backend::HttpFault::Status500, backend::HttpFault::MalformedJson}) {
    server->faults().clear();
    server->faults().inject(fault, kWordsPath, 1);
    auto failed = open(1);
    ASSERT_TRUE(failed->alert());
    EXPECT_EQ(failed->alert()->tipsMessage(), "当前网络不稳定");
    EXPECT_FALSE(failed->playBtn()->isEnabled());
    failed->alert()->pressButton(0);  // "重新加载"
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
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  audio->putAudio("apple", tone);
  routes->setData(kWordsPath, modulePupil.userId, rt::Json::array({word(1, "apple", "apple")}));
  rt::Json page = rt::Json::array();
  page.push_back({{"detId", 345}, {"workId", 67}, {"worknum", 2}, {"msgType", -1}, {"ntype", 0},
                  {"endTime", 1425196800000LL}, {"remark", ""}, {"addTime", 5}, {"msgcont", ""},
                  {"remarkType", -1}, {"score", -1}, {"workName", "Fruit"}});
  routes->setData("/v2/speeking/get_list_studentwork_by_uid", modulePupil.userId, page);
  auto list = show(ui::ViewController::make<SVKESCSReadingVC>());
  list->loading();
  waitForRequests("/v2/speeking/get_list_studentwork_by_uid", 1);
  ASSERT_TRUE(pumpUntil([&] { return !list->pages().isLoading(list->status()); }));
  rt::RunLoop::main().drain();
  list->tableView()->layoutIfNeeded();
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
  EXPECT_EQ(inputs->previewController.lock().get(), static_cast<ReadAloudListPreview*>(list.get()));
  rt::TimeZone::setDefault(rt::TimeZone::machineZone());
}

}  // namespace
