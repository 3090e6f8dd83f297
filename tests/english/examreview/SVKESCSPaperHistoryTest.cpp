#include "english/screens/exam/review/SVKESCSPaperHistory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "common/widgets/MyIndicatorView.h"
#include "english/exam/ExamFolders.h"
#include "english/exam/ExamStore.h"
#include "english/exam/PaperReviewPages.h"
#include "english/screens/exam/audio/SVCSAudioView.h"
#include "english/screens/exam/audio/SVCSPlayAudioSingleton.h"
#include "english/screens/exam/review/SVKESCSAudioPart.h"
#include "english/screens/exam/review/SVKESCSPartView.h"
#include "english/screens/lists/SVKESCSListeningVC.h"
#include "foundation/files/SVFileMange.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/MockExamRoutes.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace paper_history_test {

using namespace std::chrono_literals;
using english_screen_test::EnglishScreenTest;

constexpr const char* kPaperPath = "/v2/simulation/get_paper";
// The work id picks the pupil's answer folder, while book and chapter pick the paper folder. All
// three differ, so a mix-up shows in a path or a query.
constexpr int kWork = 12;
constexpr int kBook = 7;
constexpr int kChapter = 212;

// The extra fields are written last and so replace a default of the same name. Id 31 gives the
// audio name "q31" and the summary id 3.
rt::Json question(int id, const std::string& answer, rt::Json extra = rt::Json::object()) {
  rt::Json q = {{"id", id}, {"scores", 2}, {"answer", answer}, {"audio", "q" + std::to_string(id)},
                {"publishQuesSummaryId", id / 10}};
  for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
  return q;
}

// Wraps the questions in a single summary group. Fields shared by the whole group, such as the
// scene of a dialogue, come in through the last argument and sit beside the question list.
rt::Json section(int types, const std::string& topic, rt::Json questions, rt::Json group = rt::Json::object()) {
  group["listQues"] = std::move(questions);
  return {{"types", types}, {"topic", topic}, {"listQuesSummary", rt::Json::array({group})}};
}

// The options travel as JSON text inside a string, not as a nested object. There is no D, which
// the answer "D" below relies on.
const char* kOptions = R"({"A":"At home.","B":"At school.","C":"In the park."})";

// Five groups: two choice groups (2 and 1 questions), a dialogue of two, a
// passage of one, a picture talk; and the pupil's seven answers.
rt::Json paper(const std::string& pictureURL, rt::Json answers) {
  rt::Json sections = rt::Json::array();
  sections.push_back(section(1, "听对话选答案",
                             rt::Json::array({question(11, "A", {{"options", kOptions}}),
                                              question(12, "C", {{"options", kOptions}})})));
  sections.push_back(section(1, "听短文选答案", rt::Json::array({question(21, "B", {{"options", kOptions}})})));
  sections.push_back(section(2, "情景问答",
                             rt::Json::array({question(31, "Yes, I do.", {{"original", "Do you like tea?"}}),
                                              question(32, "By bus.", {{"original", "How do you go?"}})}),
                             {{"scene", "You meet Tom at the gate."}}));
  sections.push_back(section(3, "短文理解", rt::Json::array({question(41, "Sunday.", {{"original", "When?"}})}),
                             {{"hearing", "Tom went to the zoo on Sunday."}, {"attachment", "passage3"}}));
  sections.push_back(section(4, "看图说话", rt::Json::array({question(51, "The boy is reading.", {{"picture", pictureURL}})})));
  return {{"id", 900}, {"listBookTemplate", sections}, {"listWorkAnswer", std::move(answers)}};
}

// Answers form one flat list in the order of the questions over all groups. Entries 0 to 2 belong
// to the choices and 3 to 6 to the recordings, whose names carry group and question: "rec-2-1" is
// entry 4, for group 2, question 1, both counted from 0.
rt::Json answers() {
  rt::Json list = rt::Json::array();
  // One answer with a row, one left blank and one naming an option that does not exist.
  for (const char* choice : {"B", "", "D"}) list.push_back({{"questionAnswer", choice}, {"fileUrl", ""}});
  for (const char* file : {"rec-2-0", "rec-2-1", "rec-3-0", "rec-4-0"})
    list.push_back({{"questionAnswer", ""}, {"fileUrl", file}});
  return list;
}

class SVKESCSPaperHistoryTest : public EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    audio = backend::ReadAloudAudioRoutes::install(*server);
    papers = backend::MockExamRoutes::install(*server, routes);
    // Twice as wide as high, so the height of the scaled picture can be worked out: 280 wide gives
    // 140.
    auto picture = ui::Image::create(40, 20)->pngData();
    ASSERT_TRUE(picture.ok());
    audio->putUploadFile("/UploadFile/pic/boy.png", picture.value());
    pictureURL = audio->fileBaseURL() + "/UploadFile/pic/boy.png";
  }

  // Creates the screen through its registered name, as other screens reach it, and shows it only
  // if the type fits. Otherwise it returns null, so callers assert on the result before using it.
  std::shared_ptr<SVKESCSPaperHistory> open() {
    auto screen = ui::makeScreen(PaperHistoryInputs::kScreen, [](PaperHistoryInputs& inputs) {
      inputs.doWorkId = kWork;
      inputs.paperName = "模拟试卷零";
      inputs.bookId = kBook;
      inputs.chapterId = kChapter;
    });
    auto review = std::dynamic_pointer_cast<SVKESCSPaperHistory>(screen);
    EXPECT_TRUE(review) << "the review is installed under its name";
    if (review) show(review);
    return review;
  }
  // The stand-in answered the paper request and the review has heard of it
  // (replies are read off the main queue).
  void waitForPaper(const SVKESCSPaperHistory& review, std::size_t requests) {
    waitForRequests(kPaperPath, requests);
    // Success builds the scroll view and failure raises an alert, so waiting for either serves
    // both kinds of test. An alert left over from before would end the wait too early.
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return review.mainScroll() || ui::AlertView::topVisibleAlert(); },
                                             std::chrono::seconds(5)));
    rt::RunLoop::main().drain();
  }
  std::filesystem::path module() { return *SVFileMange::getKelpaEnglish_FilePath(); }
  // Paper files depend on book and chapter only, while the answers below depend on the pupil and
  // the work.
  std::filesystem::path paperFolder() { return ExamFolders::paperFolder(module(), kBook, kChapter); }
  std::filesystem::path answerFolder() { return ExamFolders::answerFolder(module(), modulePupil.userId, kWork); }
  std::size_t paperRequests() { return server->log().entriesFor(kPaperPath).size(); }
  std::shared_ptr<SVCSPlayAudioSingleton> shared() { return SVCSPlayAudioSingleton::sharePlayView(); }
  // The player is shared by all audio views, so the button it is bound to is compared as well.
  bool playing(const SVCSAudioView& view) {
    return shared()->player && shared()->player->isPlaying() && shared()->playButton.lock() == view.button();
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;
  std::shared_ptr<backend::MockExamRoutes> papers;
  std::string pictureURL;
  const std::string tone = mp3_fixture::toneMp3(2.0);
};

TEST_F(SVKESCSPaperHistoryTest, AFirstVisitAsksTheServerAndKeepsThePaperSoTheNextNeedsNoNetwork) {
  papers->setPaper(kWork, paper(pictureURL, answers()));
  // Held back, so that the indicator is looked at while the paper loads.
  server->faults().inject(backend::HttpFault::Delay, kPaperPath, 1, std::chrono::milliseconds(500));
  auto review = open();
  ASSERT_TRUE(review);
  // The review sets this shared status to 3 while it is open; leaving by the back button sets it
  // to 1, as checked further down.
  EXPECT_EQ(SVKECSXYY::shareSingleton()->status, 3);
  EXPECT_TRUE(review->indicator()->isAnimating());
  waitForPaper(*review, 1);
  const auto call = server->log().entriesFor(kPaperPath).back();
  EXPECT_EQ(call.queryValue("doWorkId"), "12");
  EXPECT_EQ(call.queryValue("hasAnswer"), "true");
  EXPECT_EQ(review->indicator()->superview(), nullptr);

  // Six pages: three choice questions, then the dialogue, passage and picture.
  ASSERT_TRUE(review->mainScroll());
  ASSERT_EQ(review->pages().size(), 6u);
  EXPECT_EQ(review->mainScroll()->contentSize().width, 6 * 320.0);
  ASSERT_EQ(review->partViews().size(), 3u);
  // What one choice page should show; the table is in page order.
  struct Choice {
    const char* title;
    const char* mine;
    const char* reference;
    // The row the pupil chose, not the right one: on the first page B marks row 1, although the
    // reference answer A is row 0.
    int marked;  // -1: no row
  };
  const Choice choices[] = {
      {"第1题：听对话选答案(第1/2题,每题2分)", "我的答案:B", "参考答案:A", 1},
      {"第1题：听对话选答案(第2/2题,每题2分)", "我的答案:未完成", "参考答案:C", -1},
      {"第2题：听短文选答案(第1/1题,每题2分)", "我的答案:D", "参考答案:B", -1},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& part = review->partViews()[i];
    SCOPED_TRACE(choices[i].title);
    EXPECT_EQ(part->frame().origin.x, 320.0 * static_cast<double>(i));
    EXPECT_EQ(part->titleLabel()->text(), choices[i].title);
    EXPECT_EQ(part->option(2)->text(), "In the park.");
    EXPECT_EQ(part->myAnswerLabel()->text(), choices[i].mine);
    EXPECT_EQ(part->correctAnswerLabel()->text(), choices[i].reference);
    // Each row is compared both ways, so a highlight on a wrong row fails as well as a missing
    // one. With -1 no row may be coloured, which covers the blank answer and the D without an
    // option.
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(part->area(row)->backgroundColor() == ui::Color::rgb255(216, 233, 255), row == choices[i].marked);
  }
  // File names count from 0, unlike the titles: the second question of the first group is
  // "0_1.mp3".
  EXPECT_EQ(review->partViews()[1]->audioView()->locationPath(), (paperFolder() / "0_1.mp3").string());

  // The spoken pages pair questions with the answers after the choices.
  ASSERT_EQ(review->audioParts().size(), 3u);
  const auto& second = review->audioParts()[1];
  EXPECT_EQ(second->questionOrgin()->text(), "2 录音原文:How do you go?");
  EXPECT_EQ(second->answerOrgin()->text(), "  参考答案:By bus.");
  // Three choices come first, so the dialogue's second question takes entry 3 + 1 = 4 of the flat
  // list, "rec-2-1".
  EXPECT_EQ(second->questionAnswer()->URLString(), audio->audioBaseURL() + "rec-2-1.mp3");
  EXPECT_EQ(second->questionAnswer()->locationPath(), (answerFolder() / "2_1.mp3").string());
  // The question's audio has the same file name as the pupil's recording, "2_1.mp3"; only the
  // folder keeps the two apart.
  EXPECT_EQ(second->questionAudio()->locationPath(), (paperFolder() / "2_1.mp3").string());
  EXPECT_EQ(review->audioParts()[2]->questionAnswer()->URLString(), audio->audioBaseURL() + "rec-3-0.mp3");
  EXPECT_EQ(review->passageAudio()->URLString(), audio->audioBaseURL() + "passage3.mp3");
  // The passage itself is named by its group alone, without a question number.
  EXPECT_EQ(review->passageAudio()->locationPath(), (paperFolder() / "3.mp3").string());
  ASSERT_TRUE(review->pictureView());
  EXPECT_EQ(review->pictureView()->frame().size.height, 140.0) << "280 wide, proportions kept";
  EXPECT_EQ(review->pictureAnswerAudio()->URLString(), audio->audioBaseURL() + "rec-4-0.mp3");
  EXPECT_EQ(review->pictureAnswerAudio()->locationPath(), (answerFolder() / "4_0.mp3").string());

  // Both files are kept; the next visit builds the same pages offline.
  EXPECT_TRUE(std::filesystem::exists(answerFolder() / "answer.plist"));
  EXPECT_TRUE(std::filesystem::exists(paperFolder() / "savePeper.archiver"));
  touch->tapView(review->backButton());
  EXPECT_EQ(SVKECSXYY::shareSingleton()->status, 1);
  // A request made from here on would have its connection reset, so the second visit can succeed
  // only from the kept files.
  server->faults().inject(backend::HttpFault::ResetConnection, kPaperPath);
  auto again = open();
  ASSERT_TRUE(again);
  rt::RunLoop::main().drain();
  EXPECT_EQ(paperRequests(), 1u);
  ASSERT_EQ(again->pages().size(), 6u);
  EXPECT_EQ(again->partViews()[0]->myAnswerLabel()->text(), "我的答案:B");
  // The addresses of the recordings have to survive in the kept answers, or a later visit could
  // not fetch them.
  EXPECT_EQ(again->audioParts()[1]->questionAnswer()->URLString(), audio->audioBaseURL() + "rec-2-1.mp3");
}

TEST_F(SVKESCSPaperHistoryTest, WhatTheExamKeptIsShownWithoutARequestAndRecordingsPlayFromTheDevice) {
  // Only the groups are taken from this paper, so its empty answer list does not matter; the
  // answers are saved separately below.
  auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper(pictureURL, rt::Json::array()));
  ASSERT_TRUE(ExamStore::savePaper(paperFolder(), groups).ok());
  rt::Json kept = answers();
  for (auto& record : kept) record["fileUrl"] = "";  // what the exam submits
  ASSERT_TRUE(ExamStore::saveAnswers(answerFolder(), kept).ok());
  // The file for group 2, question 0, is the only recording on the device, and it is the one
  // played below.
  ASSERT_TRUE(rt::Files::writeAtomically(answerFolder() / "2_0.mp3", tone).ok());

  auto review = open();
  ASSERT_TRUE(review);
  rt::RunLoop::main().drain();
  EXPECT_EQ(paperRequests(), 0u);
  ASSERT_EQ(review->audioParts().size(), 3u);
  auto answer = review->audioParts()[0]->questionAnswer();
  EXPECT_EQ(answer->URLString(), "") << "the exam's answers carry no address";
  review->mainScroll()->setContentOffset(ui::PointMake(3 * 320, 0));
  // Moving the offset is not the end of a scroll, so the test reports the settling itself.
  review->scrollViewDidEndDecelerating(*review->mainScroll());
  answer->playOrPase();
  EXPECT_TRUE(playing(*answer)) << "the recording plays from the answer folder";

  // Settling on the same page leaves it playing; another page stops it.
  review->scrollViewDidEndDecelerating(*review->mainScroll());
  EXPECT_TRUE(playing(*answer));
  review->mainScroll()->setContentOffset(ui::PointMake(4 * 320, 0));
  review->scrollViewDidEndDecelerating(*review->mainScroll());
  // An offset of 4 * 320 = 1280 over pages 320 wide gives index 4, the passage page.
  EXPECT_EQ(review->currentIndex(), 4);
  EXPECT_FALSE(shared()->player->isPlaying());

  // Leaving stops it too.
  answer->playOrPase();
  EXPECT_TRUE(playing(*answer));
  touch->tapView(review->backButton());
  rt::RunLoop::main().drain();
  EXPECT_FALSE(shared()->player->isPlaying());
}

// Runs three ways of ending up without a usable paper or answers. Each must stop the indicator,
// show its message and leave the back button working.
TEST_F(SVKESCSPaperHistoryTest, FailuresEndInAnAlertOverAScreenThatCanBeLeft) {
  struct Case {
    const char* name;
    bool archived;  // the exam kept the paper but no answers
    bool refuse;
    bool noAnswers;
    const char* message;
  };
  const Case cases[] = {
      {"no network", false, false, false, "网络异常，且缺少本地数据！"},
      {"refused", false, true, false, "获取数据失败"},
      {"no answers anywhere", true, false, true, "获取数据失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the kept audio files, so that no round finds what an earlier one left.
    std::filesystem::remove_all(module() / "audio");
    // The server's log runs on through the rounds, so each waits for one request more than it
    // found at the start.
    const std::size_t before = paperRequests();
    if (c.archived) {
      ASSERT_TRUE(ExamStore::savePaper(paperFolder(),
                                       ListeningQuestionGroup::questionGroupsOfPaper(paper(pictureURL, rt::Json::array())))
                      .ok());
    }
    papers->setPaper(kWork, paper(pictureURL, c.noAnswers ? rt::Json::array() : answers()));
    // Only the first case loses its connection. The other two get a reply, one a refusal and one a
    // paper with an empty answer list.
    if (!c.refuse && !c.noAnswers) server->faults().inject(backend::HttpFault::ResetConnection, kPaperPath);
    const std::string token = SVKECSXYY::shareSingleton()->access_token;
    // A token the server does not accept brings the refusal. It must stay in place until the
    // request has been answered, and the real one is put back for the next round.
    if (c.refuse) SVKECSXYY::shareSingleton()->access_token = "stale";
    auto review = open();
    ASSERT_TRUE(review);
    waitForPaper(*review, before + 1);
    SVKECSXYY::shareSingleton()->access_token = token;
    server->faults().clear();
    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), c.message);
    // The alert has to go before the next round, because waitForPaper stops at any visible alert
    // and would take this one for the new result.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(review->indicator()->isAnimating()) << "nothing turns for ever";
    // No scroll view means that no pages were built behind the alert.
    EXPECT_EQ(review->mainScroll(), nullptr);
    touch->tapView(review->backButton());
    EXPECT_NE(topScreen(), review);
  }
}

TEST_F(SVKESCSPaperHistoryTest, ADoneRowOfTheMockExamListOpensItsReview) {
  // Two works that differ in status: 1 for the done one, which carries book, chapter and score,
  // and 0 for the other.
  routes->setData("/v2/simulation/get_list_work", modulePupil.userId,
                  rt::Json::array({{{"id", kWork}, {"bookId", kBook}, {"chapterId", kChapter}, {"bookName", "Book"},
                                    {"chapterName", "模拟试卷零"}, {"endTime", 1425196800000LL}, {"beginTime", 1},
                                    {"status", 1}, {"totalScore", 78.5}, {"noteType", -1}},
                                   {{"id", 13}, {"bookName", "Book"}, {"chapterName", "Paper 2"},
                                    {"endTime", 1425196800000LL}, {"beginTime", 1}, {"status", 0}, {"noteType", -1}}}));
  papers->setPaper(kWork, paper(pictureURL, answers()));
  auto list = show(ui::ViewController::make<SVKESCSListeningVC>());
  list->loading();
  waitForRequests("/v2/simulation/get_list_work", 1);
  // The reply is handled after the request has been logged, so the list's own loading state is
  // awaited before its rows are used.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !list->pages().isLoading(list->status()); },
                                           std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  list->tableView()->layoutIfNeeded();
  // A done row shows its "查看详情" once expanded.
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0));
  list->tableView()->layoutIfNeeded();
  auto done = std::dynamic_pointer_cast<SVKESCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
  // Here the name means the cell of the work that is not done, and it hides the fixture's open()
  // for the rest of the test.
  auto open = std::dynamic_pointer_cast<SVKESCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(2, 0)));
  ASSERT_TRUE(done && open);
  EXPECT_FALSE(done->checkBtn()->isHidden());
  EXPECT_EQ(done->checkBtn()->frame(), ui::RectMake(0, 60, 320, 40));
  EXPECT_TRUE(open->checkBtn()->isHidden());
  touch->tapView(done->checkBtn());
  // The button must hand over the values of its own record: the id becomes doWorkId, and the
  // chapter name, not the book name, becomes the paper name.
  auto inputs = topInputs<PaperHistoryInputs>();
  ASSERT_TRUE(inputs);
  EXPECT_EQ(inputs->doWorkId, kWork);
  EXPECT_EQ(inputs->paperName, "模拟试卷零");
  EXPECT_EQ(inputs->bookId, kBook);
  EXPECT_EQ(inputs->chapterId, kChapter);
}

// One rule places and counts the pages; answers past the list's end are empty.
TEST(PaperReviewPages, PagesFollowTheGroupsPlacesAndAnswersAreLookedUpWithinTheList) {
  // Makes a group with a given type and number of questions; nothing else in it is set.
  auto group = [](int types, int questions) {
    ListeningQuestionGroup g;
    g.types = types;
    for (int i = 0; i < questions; ++i) g.questionArray.push_back({{"id", i}});
    return g;
  };
  // A first group that is not of choices still gives a page per question;
  // groups past the fifth give none.
  const std::vector<ListeningQuestionGroup> groups = {group(2, 2), group(1, 3), group(2, 2), group(3, 1),
                                                      group(4, 1), group(1, 4), group(1, 1)};
  const auto pages = PaperReviewPages::pagesOf(groups);
  // The first two groups give 2 + 3 pages and the next three one each, 8 in all. The 4 + 1
  // questions of the last two groups add nothing.
  ASSERT_EQ(pages.size(), 8u);
  struct Expect {
    PaperReviewPage::Kind kind;
    int group, question;
    std::size_t answer;
  };
  using K = PaperReviewPage::Kind;
  // The last number is the place of the page's first answer in the flat list. The dialogue starts
  // at 5 and uses two answers on a single page, so the passage starts at 7 and not at 6.
  const Expect expected[] = {{K::Choice, 0, 0, 0}, {K::Choice, 0, 1, 1},   {K::Choice, 1, 0, 2},
                             {K::Choice, 1, 1, 3}, {K::Choice, 1, 2, 4},   {K::Dialogue, 2, 0, 5},
                             {K::Passage, 3, 0, 7}, {K::Picture, 4, 0, 8}};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pages[i].kind, expected[i].kind);
    EXPECT_EQ(pages[i].group, expected[i].group);
    EXPECT_EQ(pages[i].question, expected[i].question);
    EXPECT_EQ(pages[i].firstAnswer, expected[i].answer);
  }
  // The second entry is a string and not an object. It must be read as an empty answer, just like
  // a place past the end or a list that is null.
  const rt::Json shortList = rt::Json::array({{{"questionAnswer", "A"}}, "not a record"});
  EXPECT_EQ(PaperReviewPages::answerAt(shortList, 0).value("questionAnswer", ""), "A");
  EXPECT_TRUE(PaperReviewPages::answerAt(shortList, 1).empty());
  EXPECT_TRUE(PaperReviewPages::answerAt(shortList, 9).empty());
  EXPECT_TRUE(PaperReviewPages::answerAt(rt::Json(), 0).empty());
  EXPECT_TRUE(PaperReviewPages::pagesOf({}).empty());
}

}  // namespace
