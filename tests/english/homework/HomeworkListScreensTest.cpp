/*
 * Drives the read-aloud and mock exam lists against a test server and checks what a pupil sees,
 * what is asked of the server and what a practice screen is handed. Where rows are needed, a JSON
 * reply is set for a path first, the list is shown, and the test waits for the request and its
 * reply before it reads cells, the query or the paging state behind them. The time zone is fixed
 * because the lists print deadlines as local text. The last two tests cover homework audio: how
 * its address is built and which replies count as audio.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "english/homework/HomeworkManager.h"
#include "english/screens/lists/SVKESCSListeningVC.h"
#include "english/screens/lists/SVKESCSReadingVC.h"
#include "platform/ui/input/TouchSimulator.h"
#include "english/session/EnglishHosts.h"
#include "platform/runtime/time/TimeZone.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

// The read-aloud list asks a different path for each of its tabs, so replies, faults and request
// counts can be set and read per tab.
constexpr const char* kInTime = "/v2/speeking/get_list_studentwork_by_uid";
constexpr const char* kOverdue = "/v2/speeking/get_list_student_history_work";
// Asked by the mock exam list, which names the pupil "userId" where the read-aloud list says
// "uId".
constexpr const char* kExamsInTime = "/v2/simulation/get_list_work";
// 1 March 2015 08:00 UTC.
constexpr long long kMarch1 = 1425196800000LL;

// Builds one row of a read-aloud reply. The id runs through it: 7 gives detId 7, workId 70 and the
// name "Work 7", so a value handed on later shows which row and which field it came from. A score
// of -1 means not done. Tests that need another worknum or ntype overwrite the defaults.
rt::Json work(int id, long long endTime, long long addTime, rt::Json score, int msgType = -1, std::string msg = "") {
  return {{"detId", id},         {"workId", id * 10}, {"worknum", 3}, {"msgType", msgType}, {"ntype", 1},
          {"endTime", endTime},  {"remark", ""},      {"addTime", addTime}, {"msgcont", msg},
          {"remarkType", -1},    {"score", score},    {"workName", "Work " + std::to_string(id)}};
}

class HomeworkListScreensTest : public EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    // At UTC+8 the deadline of 08:00 UTC reads 16:00, as the expected texts have it; in the
    // machine's own zone they would change from place to place.
    ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  }
  void TearDown() override {
    // The default zone holds for the whole process, so it is put back before another test runs.
    rt::TimeZone::setDefault(rt::TimeZone::machineZone());
    EnglishScreenTest::TearDown();
  }
  // Layout runs first so that the cell reflects the latest reply or tap. The result is null when
  // the cell there is not an SVKESCell, so callers that go on to use several of its parts assert
  // it first.
  std::shared_ptr<SVKESCell> cellAt(EnglishListScreen& list, int section, int row) {
    list.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVKESCell>(
        list.tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section)));
  }
  // The stand-in answered and the list has read the reply (read off the main queue).
  void waitForList(const EnglishListScreen& list, const char* path, std::size_t count) {
    // The count is the total for this path since the test began, not the number of new requests.
    // The wait below looks at the tab shown at that moment, so a test switches tabs before it
    // calls this. A failed ASSERT leaves only this helper, and the test itself goes on.
    waitForRequests(path, count);
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !list.pages().isLoading(list.status()); },
                                             std::chrono::seconds(5)));
    rt::RunLoop::main().drain();
  }
  // The header's date band and note band reach the list's right edge.
  void expectBandsReachTheRightEdge(EnglishListScreen& list) {
    auto header = cellAt(list, 0, 0);
    ASSERT_TRUE(header);
    const double edge = list.view()->bounds().maxX();
    for (const auto& band : {header->timeLabel(), header->tipsLabel()}) {
      // A label's frame is relative to its own parent, so its bounds are converted to the list's
      // coordinates before the two right edges are compared.
      const ui::Rect shown = band->convertRectToView(band->bounds(), list.view());
      EXPECT_EQ(shown.maxX(), edge) << band->text();
    }
  }
  std::string queryOf(const char* path, const char* key) {
    // Reads the latest request for the path, so at least one must have been logged. A key that was
    // not sent comes back as an empty string.
    return server->log().entriesFor(path).back().queryValue(key).value_or("");
  }
};

TEST_F(HomeworkListScreensTest, ReadAloudRowsShowByAssignmentAndPagesExtendTheLastGroup) {
  // Works 1 and 2 share a deadline and form the first group; 3 to 20 end a day later and form the
  // second. Together they fill the page of 20 that was asked for, so the list still offers to load
  // more.
  rt::Json page1 = rt::Json::array();
  page1.push_back(work(1, kMarch1, 5, -1, 0, "Read it twice"));
  page1.push_back(work(2, kMarch1, 5, 72.3));
  for (int i = 3; i <= 20; ++i) page1.push_back(work(i, kMarch1 + 86400000, 6, 0));
  routes->setData(kInTime, modulePupil.userId, page1);
  auto list = show(ui::ViewController::make<SVKESCSReadingVC>());
  list->loading();
  waitForList(*list, kInTime, 1);
  EXPECT_EQ(queryOf(kInTime, "pageIndex"), "1");
  EXPECT_EQ(queryOf(kInTime, "pageSize"), "20");
  EXPECT_EQ(queryOf(kInTime, "uId"), std::to_string(modulePupil.userId));

  ASSERT_EQ(list->tableView()->numberOfSections(), 2);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 20) << "18 works, the header and the load-more row";
  auto header = cellAt(*list, 0, 0);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->timeLabel()->text(), "2015-03-01 16:00 截止");
  EXPECT_EQ(header->remarkLabel()->text(), "Read it twice");
  EXPECT_TRUE(header->videoBtn()->isHidden());
  EXPECT_EQ(cellAt(*list, 1, 0)->remarkLabel()->text(), "无留言");
  expectBandsReachTheRightEdge(*list);

  struct Case {
    int section, row;
    const char* detail;
  };
  // Row 0 is the group's header, so works start at row 1. A score of 0 is a real result and
  // differs from -1, which is not done; 72.3 is rounded up to 73.
  for (const Case& c : {Case{0, 1, "未完成"}, Case{0, 2, "73分"}, Case{1, 1, "0分"}}) {
    auto cell = cellAt(*list, c.section, c.row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->detailLabel()->text(), c.detail) << c.section << "," << c.row;
  }
  EXPECT_EQ(list->loadMoreCell()->titleLabel()->text(), "点击加载更多");
  EXPECT_EQ(SVKESCSReadingVC::scoreText(72.2), "73分");
  // 9.3e18 is more than a signed 64-bit integer can hold (about 9.22e18), so the text shows a
  // smaller fixed number instead.
  EXPECT_EQ(SVKESCSReadingVC::scoreText(9.3e18), "1000000000000000分") << "a score past any whole number";

  // Expanding one row collapses the other.
  EXPECT_EQ(*list->heightForRowAtIndexPath(*list->tableView(),
                                                                            ui::IndexPath::indexPathForRow(2, 0)),
            60.0);
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0));
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 1));
  // Rows are remembered by detId, not by position: row 2 of section 0 is work 2 and row 1 of
  // section 1 is work 3. The two lie in different groups, so only one row is open across both.
  EXPECT_FALSE(list->pages().isShown(HomeworkTab::InTime, 2));
  EXPECT_TRUE(list->pages().isShown(HomeworkTab::InTime, 3));

  // The next page belongs to the last assignment: it extends that group.
  rt::Json page2 = rt::Json::array();
  // These 19 works are one short of a full page, which marks the tab as finished. The second group
  // then has 18 + 19 works, its header and the load-more row, 39 rows in all.
  for (int i = 21; i <= 39; ++i) page2.push_back(work(i, kMarch1 + 86400000, 6, 50));
  routes->setData(kInTime, modulePupil.userId, page2);
  // Row 19 is the load-more row, the last of the group's 20; once the group has grown it is row
  // 38.
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(19, 1));
  waitForList(*list, kInTime, 2);
  EXPECT_EQ(queryOf(kInTime, "pageIndex"), "2");
  ASSERT_EQ(list->tableView()->numberOfSections(), 2);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 39);
  EXPECT_EQ(list->loadMoreCell()->titleLabel()->text(), "已经加载完全部");
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(38, 1));
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().entriesFor(kInTime).size(), 2u) << "a finished tab asks for nothing more";

  // Everything loaded so far comes back in one request, the page index kept.
  list->requestAgain();
  waitForList(*list, kInTime, 3);
  // Two pages of 20 were asked for, so a single request for 40 from page 1 covers them.
  EXPECT_EQ(queryOf(kInTime, "pageIndex"), "1");
  EXPECT_EQ(queryOf(kInTime, "pageSize"), "40");
}

TEST_F(HomeworkListScreensTest, EmptyRefusedAndFailedTabsShowTheirNoticeAndAFailedPageIsAskedAgain) {
  routes->setData(kInTime, modulePupil.userId, rt::Json::array());
  routes->setData(kOverdue, modulePupil.userId, rt::Json::array({work(1, kMarch1, 1, 90)}));
  auto list = show(ui::ViewController::make<SVKESCSReadingVC>());
  list->loading();
  waitForList(*list, kInTime, 1);
  EXPECT_FALSE(list->tipsView()->isHidden());
  EXPECT_EQ(list->tipsLabel()->text(), "当前没有未截止的作业，去看看已截止的作业吧");

  touch->tapView(list->overTimeBtn());
  waitForList(*list, kOverdue, 1);
  EXPECT_EQ(list->status(), HomeworkTab::Overdue);
  EXPECT_TRUE(list->tipsView()->isHidden());
  EXPECT_EQ(list->tableView()->numberOfSections(), 1);

  // A failure shows its notice; the rows loaded stay for the next reply.
  server->faults().inject(backend::HttpFault::ResetConnection, kOverdue);
  list->refresh();
  waitForList(*list, kOverdue, 2);
  EXPECT_FALSE(list->tipsView()->isHidden());
  EXPECT_EQ(list->tipsLabel()->text(), "网络不可以用，请设置网络点击屏幕,重新加载");
  EXPECT_TRUE(list->tableView()->isHidden());
  EXPECT_EQ(list->pages().groups(HomeworkTab::Overdue).size(), 1u);

  // A refusal (another errcode) on page 1 is a tab without a list.
  server->faults().clear();
  // With a stale token the server still answers, but with a refusal. The tab therefore counts as
  // finished and shows the notice for an empty list, not the one for a lost network.
  SVKECSXYY::shareSingleton()->access_token = "stale";
  list->refresh();
  waitForList(*list, kOverdue, 3);
  EXPECT_EQ(list->tipsLabel()->text(), "当前没有已截止的作业，去看看未截止的作业吧");
  EXPECT_TRUE(list->pages().isFinished(HomeworkTab::Overdue));
  EXPECT_LE(ui::AlertView::visibleAlerts().size(), 1u);
}

// An overdue work not done expands to "补做", which opens its practice
// screen to make it up: a paragraph with its whole-number score, a word work,
// both marked as making up; a done row offers no "补做".
TEST_F(HomeworkListScreensTest, OverdueMakeUpOpensThePracticeScreenWithTheMakeUpHandOver) {
  // The ntype decides which practice screen opens: 3 the paragraph one, 0 the word one. The
  // worknum reaches the first as count and the second as readCount.
  rt::Json paragraph = work(7, kMarch1, 5, -1);
  paragraph["ntype"] = 3;
  paragraph["worknum"] = 80;
  rt::Json words = work(8, kMarch1, 5, -1);
  words["ntype"] = 0;
  words["worknum"] = 2;
  routes->setData(kOverdue, modulePupil.userId, rt::Json::array({paragraph, words, work(9, kMarch1, 5, 72.5)}));
  auto list = show(ui::ViewController::make<SVKESCSReadingVC>());
  touch->tapView(list->overTimeBtn());
  waitForList(*list, kOverdue, 1);
  // The header, three works and the load-more row.
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 5);
  // A collapsed row's buttons lie below its 60 points: drawn, they would
  // cover the next row, where a finger reaches that row instead.
  for (int row = 1; row <= 3; ++row) {
    auto cell = cellAt(*list, 0, row);
    EXPECT_TRUE(cell->clipsToBounds()) << row;
    for (const auto& button : {cell->doBtn(), cell->checkBtn(), cell->reDoBtn()})
      EXPECT_TRUE(button->isHidden()) << row << " " << button->currentTitle();
  }

  // Expands the row and taps its "补做" with a finger.
  const auto makeUp = [&](int row) {
    list->tableView()->layoutIfNeeded();
    list->tableView()->tapRow(ui::IndexPath::indexPathForRow(row, 0));
    EXPECT_EQ(topScreen(), list) << "an overdue row only expands";
    // The cell is fetched after the tap, so it has the expanded height of 100 points, which leaves
    // room for the buttons.
    auto cell = cellAt(*list, 0, row);
    EXPECT_EQ(cell->frame().size.height, 100.0);
    EXPECT_FALSE(cell->doBtn()->isHidden());
    EXPECT_EQ(cell->doBtn()->currentTitle(), "补做");
    touch->tapView(cell->doBtn());
    rt::RunLoop::main().drain();
  };
  makeUp(1);
  auto* made = topInputs<ParagraphReadAloudInputs>();
  ASSERT_TRUE(made) << topScreen()->className();
  EXPECT_EQ(made->type, 3);
  // homeworkId is the row's detId, while workId is ten times that, so a mix-up of the two would
  // show. The score of -1 is passed on as it is, and the deadline gains the seconds that the
  // list's header leaves out.
  EXPECT_EQ(made->homeworkId, 7);
  EXPECT_EQ(made->workId, 70);
  EXPECT_EQ(made->homeworkName, "Work 7");
  EXPECT_EQ(made->count, 80);
  EXPECT_EQ(made->maxScore, -1);
  EXPECT_EQ(made->endTimeStr, "2015-03-01 16:00:00");
  EXPECT_FALSE(made->isDoAgain);
  EXPECT_TRUE(made->isUncompleteParag);
  // The practice screen refers to the list weakly, through its preview interface; the cast makes
  // both sides pointers to that same base.
  EXPECT_EQ(made->previewController.lock().get(), static_cast<ReadAloudListPreview*>(list.get()));
  // makeUp expects the list to be on top after its row tap, so the practice screen is popped
  // before the next row is tried.
  navigation->popViewControllerAnimated(false);
  ASSERT_EQ(topScreen(), list);

  makeUp(2);
  auto* word = topInputs<WordReadAloudInputs>();
  ASSERT_TRUE(word) << topScreen()->className();
  EXPECT_EQ(word->homeworkId, 8);
  EXPECT_EQ(word->workId, 80);
  EXPECT_EQ(word->titleStr, "Work 8");
  EXPECT_EQ(word->readCount, 2);
  EXPECT_EQ(word->endTimeStr, "2015-03-01 16:00:00");
  EXPECT_FALSE(word->isDoAgain);
  EXPECT_TRUE(word->isUncompleteWord);
  navigation->popViewControllerAnimated(false);
  ASSERT_EQ(topScreen(), list);

  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(3, 0));
  EXPECT_TRUE(cellAt(*list, 0, 3)->doBtn()->isHidden()) << "a done work is not made up";
  EXPECT_FALSE(cellAt(*list, 0, 3)->reDoBtn()->isHidden());
}

TEST_F(HomeworkListScreensTest, MockExamRowsShowBookAndPaperAndLoadWithTheirView) {
  routes->setData(kExamsInTime, modulePupil.userId,
                  rt::Json::array({{{"id", 4}, {"bookName", "Book"}, {"chapterName", "Paper 1"}, {"endTime", kMarch1},
                                    {"beginTime", 1}, {"status", 1}, {"totalScore", 87.5}, {"noteType", -1}},
                                   {{"id", 5}, {"bookName", "Book"}, {"chapterName", "Paper 2"}, {"endTime", kMarch1},
                                    {"beginTime", 1}, {"status", 0}, {"noteType", 0}, {"note", "x"}}}));
  // No loading() call is needed here: showing this list's view already sends the request.
  auto list = show(ui::ViewController::make<SVKESCSListeningVC>());
  waitForList(*list, kExamsInTime, 1);
  EXPECT_EQ(queryOf(kExamsInTime, "userId"), std::to_string(modulePupil.userId));
  ASSERT_EQ(list->tableView()->numberOfSections(), 1);
  EXPECT_EQ(cellAt(*list, 0, 0)->remarkLabel()->text(), "无留言") << "the group shows its first row's note";
  EXPECT_EQ(cellAt(*list, 0, 1)->titleLabel()->text(), "Book\nPaper 1");
  // Mock exam scores are rounded down, 87.5 to 87, where the read-aloud list rounds up. The second
  // paper has status 0 and no totalScore, and reads as not done.
  EXPECT_EQ(cellAt(*list, 0, 1)->detailLabel()->text(), "87分");
  EXPECT_EQ(cellAt(*list, 0, 2)->detailLabel()->text(), "未完成");
  EXPECT_EQ(list->loadMoreCell()->titleLabel()->text(), "已经加载完全部");
  expectBandsReachTheRightEdge(*list);
}

// Both lists are dragged aside for the side menu; where the list settles
// follows the drag's direction and how far the list went, never its speed.
TEST_F(HomeworkListScreensTest, BothListsDragAsideByDirectionAndDistanceOnly) {
  auto reading = show(ui::ViewController::make<SVKESCSReadingVC>());
  ASSERT_NE(reading->panRecognizer(), nullptr);
  auto exams = show(ui::ViewController::make<SVKESCSListeningVC>());
  ASSERT_NE(exams->panRecognizer(), nullptr);
  rt::RunLoop::main().drain();

  ui::TouchSimulator fingers(window);
  const auto drag = [&](double fromX, double toX, double seconds) {
    // The finger makes ten equal moves over the given time. Half a second then passes on the
    // shared clock so that the list has settled before its position is read. The list stays where
    // it settled, so each drag starts from the result of the one before.
    fingers.touchDown({fromX, 40});
    for (int step = 1; step <= 10; ++step) {
      fingers.pause(seconds / 10);
      fingers.moveTo({fromX + (toX - fromX) * step / 10, 40});
    }
    fingers.touchesUp();
    rt::Clock::shared().advance(rt::seconds(0.5));
    rt::RunLoop::main().drain();
    return exams->view()->frame().origin.x;
  };
  // A quick flick to the right that moves the list 40 points (short of a
  // fifth of 320) closes again; the same distance slowly too.
  EXPECT_EQ(drag(100, 140, 0.05), 0);
  EXPECT_EQ(drag(100, 140, 1.0), 0);
  // Past a fifth it opens, and the list stops taking touches.
  EXPECT_EQ(drag(100, 200, 1.0), 250);
  EXPECT_FALSE(exams->tableView()->isUserInteractionEnabled());
  EXPECT_FALSE(exams->flag());
  // From open, a drag to the left that leaves the list past two thirds keeps it open, further closes it.
  EXPECT_EQ(drag(300, 280, 1.0), 250);
  EXPECT_EQ(drag(300, 200, 0.05), 0);
  EXPECT_TRUE(exams->tableView()->isUserInteractionEnabled());
  EXPECT_TRUE(exams->flag());

  struct Case {
    double startX, lastX, x;
    bool open;
  };
  // At a width of 320 the bound is 64 going right and about 213.3 going left, and exactly 64
  // already opens. The direction comes from startX and lastX: with no movement between them the
  // list closes, even at 100.
  for (const Case& c : {Case{10, 60, 63, false}, Case{10, 60, 64, true}, Case{200, 150, 213, false},
                        Case{200, 150, 214, true}, Case{100, 100, 100, false}})
    EXPECT_EQ(EnglishListScreen::dragEndsOpen(c.startX, c.lastX, c.x, 320), c.open) << c.startX << "->" << c.lastX;
}

TEST(HomeworkAudioAddress, BareNamesUploadPathsAndFullAddresses) {
  english::HomeworkManager::configureAudioHosts("http://files.test/kelpa", "http://audio.test:8081");
  struct Case {
    const char* in;
    const char* out;
  };
  // A bare name gets the audio host, a folder and ".mp3". An upload path, in either spelling, goes
  // behind the files host with its case kept, and a full address is left alone.
  for (const Case& c : {Case{"abc", "http://audio.test:8081/redoziruziz/abc.mp3"},
                        Case{"/UploadFile/a.mp3", "http://files.test/kelpa/UploadFile/a.mp3"},
                        Case{"/uploadfile/b.mp3", "http://files.test/kelpa/uploadfile/b.mp3"},
                        Case{"https://x.test/c.mp3", "https://x.test/c.mp3"}})
    EXPECT_EQ(english::HomeworkManager::validateVideoFile(c.in), c.out) << c.in;
  // The hosts are set through a static call and would otherwise carry over to later tests. The
  // loop uses EXPECT, so a failed case still reaches this line.
  english::HomeworkManager::configureAudioHosts("", "");
}

}  // namespace

namespace {

using HomeworkAudioFetchTest = english_screen_test::EnglishScreenTest;

// The alias gives this test a suite name of its own on the plain screen fixture, without the
// Shanghai zone. An empty body counts as a failure, the same as an error status or a broken
// connection, and not as audio of no length.
TEST_F(HomeworkAudioFetchTest, OnlyA200ReplyWithABodyIsAudio) {
  server->api().route("GET", "/voice/m1.mp3", [](const backend::HttpCall&) {
    return backend::HttpReply::bytes("ID3 mp3 bytes", "audio/mpeg");
  });
  auto manager = english::HomeworkManager::current();
  ASSERT_TRUE(manager);
  const std::string url = server->endpoints().apiBaseURL() + "/voice/m1.mp3";
  struct Case {
    std::optional<backend::HttpFault> fault;
    std::optional<std::string> bytes;
  };
  const std::vector<Case> cases = {{std::nullopt, "ID3 mp3 bytes"},
                                   {backend::HttpFault::Status500, std::nullopt},
                                   {backend::HttpFault::EmptyBody, std::nullopt},
                                   {backend::HttpFault::ResetConnection, std::nullopt}};
  for (const Case& c : cases) {
    // The cases share one path, so the fault of the previous case is removed first.
    server->faults().clear();
    if (c.fault) server->faults().inject(*c.fault, "/voice/m1.mp3");
    bool done = false;
    std::optional<std::string> got;
    manager->fetchAudio(url, [&](const std::optional<std::string>& bytes) {
      got = bytes;
      done = true;
    });
    // The wait watches done and not got, because a failed fetch leaves got without a value, just
    // as it was before the call.
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(5)));
    EXPECT_EQ(got, c.bytes) << (c.fault ? static_cast<int>(*c.fault) : -1);
  }
}

}  // namespace
