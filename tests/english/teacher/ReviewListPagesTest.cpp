/*
 * Checks the paging model behind the teacher's review list without a screen. The caller asks for
 * the next page number, then applies that page or reports its failure. Applied rows are kept
 * twice, as sections for display and as raw rows from which the mark-all request is built, and the
 * tests check that marking updates both along with the waiting count.
 */
#include "english/teacher/review/ReviewListPages.h"

#include <gtest/gtest.h>

#include "platform/runtime/time/TimeZone.h"

namespace review_pages_test {

// The defaults, status 0 and one submission, make a work that waits for marking.
rt::Json work(int classId, const char* endTime, const char* addTime, int id, int status = 0, int complete = 1) {
  return {{"classId", classId}, {"endTime", endTime}, {"addTime", addTime}, {"detId", id},
          {"status", status},   {"completeCount", complete}};
}

// Reduces each section to the ids of its rows, so one comparison covers both the grouping and the
// order.
std::vector<std::vector<int>> idsOf(const ReviewListPages& pages) {
  std::vector<std::vector<int>> out;
  for (const auto& g : pages.groups()) {
    out.emplace_back();
    for (const auto& row : g) out.back().push_back(row["detId"].get<int>());
  }
  return out;
}

TEST(ReviewListPages, RowsGroupByClassDeadlineAndTimeWithinARunOfOneDeadline) {
  ReviewListPages pages(ReviewMode::Reading);
  ASSERT_EQ(pages.nextPage(), 1);
  // Class 7 and 9 under one deadline interleave; a row with another deadline
  // ends the run, so class 7 after it starts a new section.
  pages.applyPage(1, rt::Json::array({work(7, "100", "1", 1), work(9, "100", "1", 2), work(7, "100", "1", 3),
                                      work(7, "200", "1", 4), work(7, "100", "1", 5)}));
  // Rows 1 and 3 share class 7 although row 2 lies between them. Row 5 has the same class,
  // deadline and time as they do, but row 4 ended their run, so it opens a section of its own.
  EXPECT_EQ(idsOf(pages), (std::vector<std::vector<int>>{{1, 3}, {2}, {4}, {5}}));
  // A page whose first row continues the last section extends it.
  ASSERT_EQ(pages.nextPage(), 2);
  pages.applyPage(2, rt::Json::array({work(7, "100", "1", 6), work(8, "100", "1", 7)}));
  EXPECT_EQ(idsOf(pages), (std::vector<std::vector<int>>{{1, 3}, {2}, {4}, {5, 6}, {7}}));
  EXPECT_EQ(pages.waitingCount(), 7);
  EXPECT_EQ(ReviewListPages::countText(pages.waitingCount()), "共7项");
}

TEST(ReviewListPages, PageOneStartsAfreshAndAFailedPageIsAskedForAgain) {
  ReviewListPages pages(ReviewMode::Reading);
  pages.applyPage(pages.nextPage(), rt::Json::array({work(7, "100", "1", 1)}));
  pages.applyPage(pages.nextPage(), rt::Json::array({work(7, "100", "1", 2)}));
  EXPECT_EQ(pages.nextPage(), 3);
  pages.pageFailed();
  EXPECT_EQ(pages.nextPage(), 3) << "the failed page is asked for again, not skipped";
  // After a reload, applying page 1 replaces what the two earlier pages brought instead of adding
  // to it.
  pages.reload();
  ASSERT_EQ(pages.nextPage(), 1);
  pages.applyPage(1, rt::Json::array({work(7, "100", "1", 1)}));
  EXPECT_EQ(pages.rawRows().size(), 1u) << "a reload leaves no earlier rows for mark-all";
  EXPECT_EQ(idsOf(pages), (std::vector<std::vector<int>>{{1}}));
  EXPECT_EQ(pages.waitingCount(), 1);
}

TEST(ReviewListPages, MarkingKeepsTheCountAndTheRawRowsTrue) {
  ReviewListPages pages(ReviewMode::Reading);
  pages.applyPage(pages.nextPage(), rt::Json::array({work(7, "100", "1", 1), work(7, "100", "1", 2, 1),
                                                     work(7, "100", "1", 3, 0, 0), work(7, "100", "1", 4)}));
  // Only works 1 and 4 wait: work 2 is marked already and work 3 has no submissions.
  EXPECT_EQ(pages.waitingCount(), 2);
  pages.markOne(0, 0);
  EXPECT_EQ(pages.waitingCount(), 1);
  EXPECT_EQ(pages.groups()[0][0]["status"], 1);
  EXPECT_EQ(pages.rawRows()[0]["status"], 1) << "mark-all does not send a marked work again";
  // Built from the raw rows after markOne, so work 1 drops out and work 4 alone is sent.
  auto request = TeacherMarking::markAll(pages.rawRows(), ReviewMode::Reading, 1);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->body[0]["detIdArr"], rt::Json::parse(R"([{"detId":4}])"));
  pages.markAllConfirmed();
  EXPECT_EQ(pages.waitingCount(), 0);
  // The raw rows are dropped once all is confirmed, while the sections stay for display with their
  // new status.
  EXPECT_TRUE(pages.rawRows().empty());
  EXPECT_EQ(pages.groups()[0][3]["status"], 1);
  EXPECT_EQ(pages.groups()[0][2]["status"], 0) << "a work without submissions stays as it was";
}

TEST(ReviewListPages, MockExamsGroupByCreationTimeAndTheDeadlineReadsInLocalTime) {
  ReviewListPages pages(ReviewMode::Listening);
  // Here createTime takes the place of addTime, and class 7 counts as the same class as a number
  // or as text. Works 1 and 3 share createTime 1 and form one section.
  pages.applyPage(pages.nextPage(),
                  rt::Json::array({{{"classId", 7}, {"endTime", 5}, {"createTime", 1}, {"detId", 1}},
                                   {{"classId", "7"}, {"endTime", 5}, {"createTime", 2}, {"detId", 2}},
                                   {{"classId", "7"}, {"endTime", 5}, {"createTime", 1}, {"detId", 3}}}));
  EXPECT_EQ(idsOf(pages), (std::vector<std::vector<int>>{{1, 3}, {2}}));
  // The default zone is shared by the whole process, so it is put back at the end for later tests.
  const rt::TimeZone before = rt::TimeZone::defaultTimeZone();
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  // The value is in milliseconds and falls on 02:35:18 UTC, which is 10:35 in Shanghai at UTC+8;
  // the seconds are not shown.
  EXPECT_EQ(ReviewListPages::deadlineText(1717986918400LL), "2024年06月10日 10:35截止");
  rt::TimeZone::setDefault(before);
}

}  // namespace review_pages_test
