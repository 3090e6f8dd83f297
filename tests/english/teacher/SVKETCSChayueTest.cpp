/*
 * Plays the teacher's review list against a test backend and checks both what the table shows and
 * which requests go out. A test that needs rows puts them in with setWorks, opens the list with
 * openReview, then pulls, taps or pans. The helpers that load or mark call settle before
 * returning, so the replies are in when the test reads labels or posted bodies. Grouping is
 * compared through sections(), which flattens the table into one string per section. The count in
 * tipslabel ties loading to marking, as it equals the number of works a mark-all sends.
 */
#include "english/screens/teacher/SVKETCSChayue.h"

#include <gtest/gtest.h>

#include "english/screens/teacher/SVKETCSChayueDetail.h"
#include "english/screens/teacher/SVKETCSChayueHeaderCell.h"
#include "english/screens/teacher/SVKETCSKPCell.h"
#include "english/teacher/review/ReviewListPages.h"
#include "tests/english/teacher/TeacherReviewScreenTest.h"
#include "tools/backend/http/HttpFaults.h"

namespace review_list_screen_test {

using namespace teacher_review_test;

class SVKETCSChayueTest : public TeacherReviewScreenTest {
 protected:
  // Each section as "class: title, title ...".
  std::vector<std::string> sections(SVKETCSChayue& list) {
    std::vector<std::string> out;
    auto table = list.mainTable();
    for (int s = 0; s < list.numberOfSectionsInTableView(*table); ++s) {
      // Row 0 of a section is its header cell, so the works begin at row 1 and the inner loop
      // starts there.
      auto header = std::dynamic_pointer_cast<SVKETCSChayueHeaderCell>(
          list.cellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(0, s)));
      // substr counts bytes: the label's first two are dropped, and what remains, such as "班级7",
      // is what the expected strings start with.
      std::string line = header->downLabel()->text().substr(2) + ":";
      for (int r = 1; r < list.numberOfRowsInSection(*table, s); ++r)
        line += " " + row(list, s, r)->leftLabel()->text();
      out.push_back(line);
    }
    return out;
  }
  // r is the table row, so 1 is the first work of a section. Row 0 would give null, because the
  // cast to the work cell fails on a header.
  std::shared_ptr<SVKETCSKPCell> row(SVKETCSChayue& list, int section, int r) {
    return std::dynamic_pointer_cast<SVKETCSKPCell>(
        list.cellForRowAtIndexPath(*list.mainTable(), ui::IndexPath::indexPathForRow(r, section)));
  }
  // A pull past the end of what is shown.
  void pullUp(SVKETCSChayue& list) {
    // The offset lies far below the content of these short lists, so the end of the drag counts as
    // a pull for the next page whatever the number of rows.
    list.mainTable()->setContentOffset(ui::Point(0, 100000));
    list.scrollViewDidEndDragging(*list.mainTable(), false);
    settle();
  }
  void pullDown(SVKETCSChayue& list) {
    // A negative offset means the table is dragged down beyond its top edge, which starts a
    // reload.
    list.mainTable()->setContentOffset(ui::Point(0, -61));
    list.scrollViewDidEndDragging(*list.mainTable(), false);
    settle();
  }
  void chooseMockExams(SVKETCSChayue& list) {
    list.center()->tap();
    // A failed ASSERT leaves only this helper, not the calling test. It still keeps the next line
    // from using a drop-down that was never built.
    ASSERT_NE(list.selectv(), nullptr);
    list.mockExamEntry()->tap();
    settle();
  }
  void pressMarkAll(SVKETCSChayue& list) {
    list.piyueBtn()->tap();
    settle();
  }
};

TEST_F(SVKETCSChayueTest, PagesArriveGroupedByClassDeadlineAndTimeAndAPageCanExtendTheLastSection) {
  rt::Json works = rt::Json::array();
  // Page 1: class 7 and 9 interleaved under one deadline and time, then 18 of class 5.
  works.push_back(readingWork(1, 7, "A1"));
  works.push_back(readingWork(2, 9, "B1"));
  works.push_back(readingWork(3, 7, "A2"));
  // These 17 rows and the three above fill the page size of 20 exactly, so the next work pushed is
  // the first row of page 2. Adding or removing one here would move that boundary and defeat the
  // check on joined sections.
  for (int i = 0; i < 17; ++i) works.push_back(readingWork(10 + i, 5, "C" + std::to_string(i)));
  // Page 2 goes on with class 5, then class 7 of another publication time.
  works.push_back(readingWork(40, 5, "C17"));
  // Same class and deadline as the first section but another time, so this work must open a
  // section of its own instead of joining A1 and A2.
  works.push_back(readingWork(41, 7, "D1", 1, 0, kDeadline, 1690000009000LL));
  review->setWorks(moduleTeacher.userId, works, rt::Json::array());
  auto list = openReview();
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kReadingWorksPath, "uid"),
            std::to_string(moduleTeacher.userId));
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kReadingWorksPath, "pagesize"), "20");
  EXPECT_FALSE(list->mainTable()->isHidden());
  auto shown = sections(*list);
  // Sections follow the first appearance of their group: the ids 1, 2, 3 of classes 7, 9, 7 give
  // class 7 with two rows, then class 9, then class 5.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "班级7: A1 A2");
  EXPECT_EQ(shown[1], "班级9: B1");
  EXPECT_EQ(list->lab()->text(), SVKETCSChayue::kLoadMoreText);
  auto header = std::dynamic_pointer_cast<SVKETCSChayueHeaderCell>(
      list->cellForRowAtIndexPath(*list->mainTable(), ui::IndexPath::indexPathForRow(0, 0)));
  EXPECT_EQ(header->upLabel()->text(), ReviewListPages::deadlineText(kDeadline));
  EXPECT_EQ(row(*list, 0, 1)->rightLabel()->text(), "1/3");

  pullUp(*list);
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kReadingWorksPath, "pageindex"), "2");
  shown = sections(*list);
  ASSERT_EQ(shown.size(), 4u) << "page 2's first row joins the last section of page 1";
  EXPECT_EQ(shown[2].substr(shown[2].size() - 4), " C17");
  EXPECT_EQ(shown[3], "班级7: D1");
  // Page 2 brought two rows where 20 were asked for, so the list has reached its end and the
  // footer text changes.
  EXPECT_EQ(list->lab()->text(), SVKETCSChayue::kNoMoreText);
  EXPECT_EQ(list->lab()->frame().size.height, 40);
  // The count covers both pages: 20 works from the first and 2 from the second.
  EXPECT_EQ(list->tipslabel()->text(), "共22项");

  // A pull down starts again from page 1 and replaces what is shown.
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(1, 7, "A1")}),
                   rt::Json::array());
  pullDown(*list);
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kReadingWorksPath, "pageindex"), "1");
  EXPECT_EQ(sections(*list), (std::vector<std::string>{"班级7: A1"}));
  EXPECT_EQ(list->tipslabel()->text(), "共1项");
}

TEST_F(SVKETCSChayueTest, AnEmptyFirstPageSaysNothingWasPublishedAndCountsNothing) {
  auto list = openReview();
  EXPECT_EQ(list->numberOfSectionsInTableView(*list->mainTable()), 0);
  EXPECT_EQ(list->lab()->text(), SVKETCSChayue::kNothingPublishedText);
  // The footer is 360 high when it stands in for an empty list, against 40 when it follows rows.
  EXPECT_EQ(list->lab()->frame().size.height, 360);
  EXPECT_EQ(list->tipslabel()->text(), "共0项");
  EXPECT_NE(list->tipslabel()->textColor(), ui::Color::rgb(0.1, 0.4, 1.0))
      << "nothing to mark is not blue";
}

TEST_F(SVKETCSChayueTest, MarkAllSendsTheWaitingReadAlongWorksByClassAndGreysThem) {
  // Five works, three of them waiting: 14 has no submissions and 15 is already marked, so neither
  // may be counted or sent.
  rt::Json works = rt::Json::array(
      {readingWork(11, 7, "A"), readingWork(12, 9, "B"), readingWork(13, 7, "C"),
       readingWork(14, 7, "no submissions", 0), readingWork(15, 7, "marked", 3, 1)});
  review->setWorks(moduleTeacher.userId, works, rt::Json::array());
  auto list = openReview();
  EXPECT_EQ(list->tipslabel()->text(), "共3项");
  // Loading the list may already have asked for the counts, so the number is taken here and only
  // its growth is checked after marking.
  const size_t countsAsked = asked(backend::TeacherRoutes::kReadingNotMarkedPath);

  pressMarkAll(*list);
  auto posted = routes->posted(TeacherReviewRoutes::kReadingMarkPath);
  ASSERT_EQ(posted.size(), 1u);
  // One entry per class, in order of first appearance, with the ids in list order. 11 and 13 end
  // up together although 12 of class 9 stands between them.
  EXPECT_EQ(posted[0], rt::Json::parse(R"([{"classId":7,"detIdArr":[{"detId":11},{"detId":13}]},
                                           {"classId":9,"detIdArr":[{"detId":12}]}])"));
  ASSERT_NE(list->overlay(), nullptr);
  EXPECT_EQ(list->tishi()->text(), SVKETCSChayue::kMarkedAllText);
  EXPECT_EQ(list->tipslabel()->text(), "共0项");
  EXPECT_EQ(row(*list, 0, 1)->leftLabel()->textColor(), ui::Color::rgb(0.4, 0.4, 0.4));
  EXPECT_GT(asked(backend::TeacherRoutes::kReadingNotMarkedPath), countsAsked)
      << "the menu's counts are asked again";
  advance(std::chrono::seconds(3));
  EXPECT_EQ(list->overlay(), nullptr);

  // Nothing is left to mark until more pages arrive.
  pressMarkAll(*list);
  // The total is still one, so the second press answered with a message and sent no empty batch.
  EXPECT_EQ(routes->posted(TeacherReviewRoutes::kReadingMarkPath).size(), 1u);
  EXPECT_EQ(list->tishi()->text(), "暂时无待批阅作业,请加载更多");
}

TEST_F(SVKETCSChayueTest, ARefusedMarkAllIsReportedAndFreesTheButton) {
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}),
                   rt::Json::array());
  auto list = openReview();
  // Refusal is switched on only after the list has loaded, so the mark request is the one that
  // fails.
  review->setMarksRefused(true);
  pressMarkAll(*list);
  EXPECT_EQ(takeAlert(), "提示/批阅失败");
  EXPECT_EQ(list->tipslabel()->text(), "共1项") << "the rows stay as they were";
  review->setMarksRefused(false);
  pressMarkAll(*list);
  // The refused request is recorded too: one refused and one accepted make two.
  EXPECT_EQ(routes->posted(TeacherReviewRoutes::kReadingMarkPath).size(), 2u)
      << "a second press goes out";
  EXPECT_EQ(list->tipslabel()->text(), "共0项");
}

TEST_F(SVKETCSChayueTest, AReloadEmptiesTheRowsMarkAllSends) {
  review->setWorks(moduleTeacher.userId,
                   rt::Json::array({readingWork(11, 7, "A"), readingWork(12, 7, "B")}),
                   rt::Json::array());
  auto list = openReview();
  // With the opening load, the same two works arrive three times. Rows kept across a reload would
  // show up as repeated ids 11 and 12 in the posted body.
  pullDown(*list);
  pullDown(*list);
  pressMarkAll(*list);
  auto posted = routes->posted(TeacherReviewRoutes::kReadingMarkPath);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], rt::Json::parse(R"([{"classId":7,"detIdArr":[{"detId":11},{"detId":12}]}])"))
      << "each work once, however often the list was reloaded";
}

TEST_F(SVKETCSChayueTest, MockExamsAreListedInTheirModeAndMarkedAllByPublishId) {
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}),
                   rt::Json::array({mockExamWork(501, 7, "第一套"), mockExamWork(502, 7, "第二套"),
                                    mockExamWork(503, 7, "无人提交", 0)}));
  auto list = openReview();
  chooseMockExams(*list);
  EXPECT_EQ(list->currentMode(), ReviewMode::Listening);
  EXPECT_EQ(list->center()->currentTitle(), "听说模考");
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kMockExamWorksPath, "userid"),
            std::to_string(moduleTeacher.userId));
  // A mock exam's label holds a line break between its heading and its title, so the "\n" belongs
  // to the row text. These are three rows of one section, not six.
  EXPECT_EQ(sections(*list),
            (std::vector<std::string>{
                "班级7: 听说模考 A\n第一套 听说模考 A\n第二套 听说模考 A\n无人提交"}));
  EXPECT_EQ(row(*list, 0, 1)->rightLabel()->text(), "2/4");
  EXPECT_EQ(list->tipslabel()->text(), "共2项");
  EXPECT_EQ(list->lab()->text(), SVKETCSChayue::kNoMoreText);

  pressMarkAll(*list);
  auto posted = routes->posted(TeacherReviewRoutes::kMockExamMarkPath);
  ASSERT_EQ(posted.size(), 1u);
  // Unlike read-along marking, this body is a single object without classes, and its ids are
  // strings. 503 is left out because nobody handed it in.
  EXPECT_EQ(posted[0], rt::Json::parse(R"({"userId":")" + std::to_string(moduleTeacher.userId) +
                                       R"(","publishIds":["501","502"]})"));
  EXPECT_EQ(list->tipslabel()->text(), "共0项");
  EXPECT_TRUE(routes->posted(TeacherReviewRoutes::kReadingMarkPath).empty());

  // Back to read-along: its own rows, still waiting.
  list->center()->tap();
  list->readingEntry()->tap();
  settle();
  // Marking the mock exams left work 11 alone, so it is listed and counted as waiting again.
  EXPECT_EQ(sections(*list), (std::vector<std::string>{"班级7: A"}));
  EXPECT_EQ(list->tipslabel()->text(), "共1项");
}

TEST_F(SVKETCSChayueTest, AFailedPageAlertsAndTheNextPullAsksForThatPageAgain) {
  rt::Json works = rt::Json::array();
  for (int i = 0; i < 25; ++i) works.push_back(readingWork(100 + i, 7, "W" + std::to_string(i)));
  review->setWorks(moduleTeacher.userId, works, rt::Json::array());
  auto list = openReview();
  // The fault is good for one request and is set after page 1 has loaded, so it hits the first
  // pull and spares the second.
  server->faults().inject(backend::HttpFault::ResetConnection,
                          TeacherReviewRoutes::kReadingWorksPath, 1);
  pullUp(*list);
  // rfind with position 0 tests for a prefix. Only the alert's title is fixed here, the message
  // after the slash is left open.
  EXPECT_EQ(takeAlert().rfind("提示/", 0), 0u);
  EXPECT_FALSE(list->mainTable()->isHidden());
  pullUp(*list);
  // A failed load must not advance the page number, or this would be 3 and the last five works
  // would be skipped. 25 is 20 from page 1 plus 5 from page 2.
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kReadingWorksPath, "pageindex"), "2");
  EXPECT_EQ(list->tipslabel()->text(), "共25项");
}

TEST_F(SVKETCSChayueTest, TheDropDownClosesWithoutLoadingWhenTheTableScrolls) {
  auto list = openReview();
  list->center()->tap();
  ASSERT_NE(list->selectv()->superview(), nullptr);
  // selectState is true while the drop-down is closed and false while it is open. The view object
  // outlives closing, so its superview tells whether it is on screen.
  EXPECT_FALSE(list->selectState());
  list->scrollViewDidScroll(*list->mainTable());
  EXPECT_EQ(list->selectv()->superview(), nullptr);
  EXPECT_TRUE(list->selectState());
  list->center()->tap();
  EXPECT_NE(list->selectv()->superview(), nullptr) << "the next tap opens it again at once";
}

TEST_F(SVKETCSChayueTest, AHorizontalDragSlidesTheListOverTheMenuAndBack) {
  auto list = openReview();
  touch->pan(ui::Point(20, 300), ui::Point(200, 300));
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->view()->frame().origin.x, 250);
  EXPECT_FALSE(list->flag());
  EXPECT_FALSE(list->mainTable()->isUserInteractionEnabled());
  // This drag starts at x 280 because the list's left edge now stands at 250, and the touch has to
  // land on the part still visible.
  touch->pan(ui::Point(280, 300), ui::Point(60, 300));
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->view()->frame().origin.x, 0);
  EXPECT_TRUE(list->flag());
  EXPECT_TRUE(list->mainTable()->isUserInteractionEnabled());
}

}  // namespace review_list_screen_test
