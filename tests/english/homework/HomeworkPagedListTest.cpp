/*
 * Drives a HomeworkPagedList by hand and checks the groups it builds for the in-time and overdue
 * tabs. A request comes from firstPage, nextPage or everythingAgain and goes back to the list
 * together with its reply through applyRows, applyNoList or applyFailure, which is how the list
 * knows the tab and the request a reply belongs to. No server takes part, so the order of the
 * calls is the order in which replies arrive. Groups, page index, loading flag and finished flag
 * are then read back per tab.
 */
#include "english/homework/HomeworkPagedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = HomeworkPagedList::Kind;

// Rows belong together when both endTime and addTime agree; detId only tells them apart in the
// checks.
rt::Json row(int id, long long endTime, long long addTime) {
  return {{"detId", id}, {"endTime", endTime}, {"addTime", addTime}, {"score", -1}};
}

// Numbers the rows upwards from first, so rows(21, 19, 100, 1) yields detId 21 to 39. They share
// both times and therefore form one group.
rt::Json rows(int first, int count, long long endTime, long long addTime) {
  rt::Json page = rt::Json::array();
  for (int i = 0; i < count; ++i) page.push_back(row(first + i, endTime, addTime));
  return page;
}

std::vector<std::size_t> groupSizes(const rt::Json& groups) {
  std::vector<std::size_t> sizes;
  for (const auto& g : groups) sizes.push_back(g.size());
  return sizes;
}

TEST(HomeworkPagedList, GroupsJoinTheFirstGroupOfTheirAssignmentWhereverItStands) {
  // Rows 1 and 3 share (100, 1), rows 2 and 5 share (200, 1), and row 4 differs from the first
  // pair only in addTime. Groups stand in order of first appearance, which gives sizes 2, 2, 1
  // although no two members of a group are neighbours in the page.
  const rt::Json page = {row(1, 100, 1), row(2, 200, 1), row(3, 100, 1), row(4, 100, 2), row(5, 200, 1)};
  const rt::Json groups = HomeworkPagedList::groupRows(page, "addTime");
  EXPECT_EQ(groupSizes(groups), (std::vector<std::size_t>{2, 2, 1}));
  EXPECT_EQ(groups[0][1]["detId"], 3);
  EXPECT_EQ(groups[1][1]["detId"], 5);
  // Mock exams group by "beginTime"; "addTime" is not looked at.
  const rt::Json exams = {{{"id", 1}, {"endTime", 9}, {"beginTime", 1}, {"addTime", 1}},
                          {{"id", 2}, {"endTime", 9}, {"beginTime", 1}, {"addTime", 2}}};
  EXPECT_EQ(HomeworkPagedList::groupRows(exams, "beginTime").size(), 1u);
}

TEST(HomeworkPagedList, PagesReplaceOrExtendTheListAndFinishOnAShortPage) {
  struct Case {
    const char* name;
    rt::Json page2;
    std::vector<std::size_t> groups;
    bool finished;
  };
  // Page one holds 20 rows of (100, 1) in these cases. Nineteen more with the same times make one
  // group of 39 and finish the tab, while twenty with endTime 300 open a second group and leave it
  // unfinished. An empty array does not count as a short page: the tab stays open.
  const std::vector<Case> cases = {
      {"page 2 of the same assignment extends the last group", rows(21, 19, 100, 1), {39}, true},
      {"page 2 of another assignment opens a group", rows(21, 20, 300, 1), {20, 20}, false},
      {"page 2 without rows changes nothing", rt::Json::array(), {20}, false},
  };
  for (const Case& c : cases) {
    HomeworkPagedList list(Kind::Reading);
    ASSERT_TRUE(list.applyRows(list.firstPage(HomeworkTab::InTime), rows(1, 20, 100, 1)));
    EXPECT_FALSE(list.isFinished(HomeworkTab::InTime)) << c.name;
    auto next = list.nextPage(HomeworkTab::InTime);
    ASSERT_TRUE(next) << c.name;
    EXPECT_EQ(next->pageIndex, 2) << c.name;
    list.applyRows(*next, c.page2);
    EXPECT_EQ(groupSizes(list.groups(HomeworkTab::InTime)), c.groups) << c.name;
    EXPECT_EQ(list.isFinished(HomeworkTab::InTime), c.finished) << c.name;
    // The flat array must agree with the groups: 20 + 20 = 40 rows when there are two groups,
    // otherwise 20 + 19 = 39 or 20 + 0 = 20.
    EXPECT_EQ(list.homeworkArray(HomeworkTab::InTime).size(), c.groups.size() == 2 ? 40u : 20u + c.page2.size())
        << c.name;
  }
  HomeworkPagedList list(Kind::Reading);
  // Nineteen rows are one short of a full page, which is enough to finish the tab on its first
  // reply.
  list.applyRows(list.firstPage(HomeworkTab::InTime), rows(1, 19, 100, 1));
  EXPECT_TRUE(list.isFinished(HomeworkTab::InTime));
  EXPECT_FALSE(list.nextPage(HomeworkTab::InTime)) << "a finished tab asks for no further page";
  // A first page again replaces what was listed.
  list.applyRows(list.firstPage(HomeworkTab::InTime), rows(50, 3, 700, 7));
  EXPECT_EQ(groupSizes(list.groups(HomeworkTab::InTime)), (std::vector<std::size_t>{3}));
}

TEST(HomeworkPagedList, RequestAgainAsksForEverythingLoadedAndKeepsThePageIndex) {
  HomeworkPagedList list(Kind::Reading);
  list.applyRows(list.firstPage(HomeworkTab::InTime), rows(1, 20, 100, 1));
  // nextPage can be dereferenced here because the page before it was full; after a short page it
  // would hold no request.
  list.applyRows(*list.nextPage(HomeworkTab::InTime), rows(21, 20, 200, 1));
  list.applyRows(*list.nextPage(HomeworkTab::InTime), rows(41, 20, 300, 1));
  const auto overdue = list.firstPage(HomeworkTab::Overdue);
  EXPECT_EQ(overdue.pageIndex, 1);
  const auto again = list.everythingAgain(HomeworkTab::InTime);
  EXPECT_EQ(again.pageIndex, 1);
  // Three pages of 20 are loaded, so the repeat asks for 3 * 20 = 60 rows as one page with index
  // 1.
  EXPECT_EQ(again.pageSize, 60);
  // The tab still counts as being on page 3, so that paging can go on after the repeat. The
  // request for the overdue tab in between has not touched this index either.
  EXPECT_EQ(list.pageIndex(HomeworkTab::InTime), 3);
  // The reply is measured against the 60 rows asked for, not against 20, so it counts as full and
  // the tab stays open. Its rows share one pair of times, so a single group shows that the three
  // old groups were replaced.
  list.applyRows(again, rows(1, 60, 100, 1));
  EXPECT_FALSE(list.isFinished(HomeworkTab::InTime));
  EXPECT_EQ(list.groups(HomeworkTab::InTime).size(), 1u);
}

TEST(HomeworkPagedList, RepliesLandInTheirOwnTabAndSupersededOrFailedPagesLeaveNoTrace) {
  HomeworkPagedList list(Kind::Reading);
  // Both requests are taken before either reply is applied, so two tabs are loading at once.
  const auto inTime = list.firstPage(HomeworkTab::InTime);
  const auto overdue = list.firstPage(HomeworkTab::Overdue);
  // The overdue reply comes first; the in-time one, late, still goes to its own tab.
  ASSERT_TRUE(list.applyRows(overdue, rows(1, 2, 100, 1)));
  // A full page of 20 leaves the tab unfinished, which the nextPage calls below depend on.
  ASSERT_TRUE(list.applyRows(inTime, rows(10, 20, 500, 5)));
  EXPECT_EQ(groupSizes(list.groups(HomeworkTab::Overdue)), (std::vector<std::size_t>{2}));
  EXPECT_EQ(groupSizes(list.groups(HomeworkTab::InTime)), (std::vector<std::size_t>{20}));

  // A failed next page gives its index back, so the same page is asked again.
  auto next = list.nextPage(HomeworkTab::InTime);
  list.applyFailure(*next);
  EXPECT_EQ(list.pageIndex(HomeworkTab::InTime), 1);
  EXPECT_FALSE(list.isLoading(HomeworkTab::InTime));
  EXPECT_EQ(list.nextPage(HomeworkTab::InTime)->pageIndex, 2);

  // A refresh supersedes the page still out: its late reply is dropped.
  const auto outstanding = list.nextPage(HomeworkTab::InTime);
  const auto refresh = list.firstPage(HomeworkTab::InTime);
  // The late reply carries 5 rows of another assignment. Had it been accepted, a second group
  // would show up in the sizes checked below.
  EXPECT_FALSE(list.applyRows(*outstanding, rows(90, 5, 900, 9)));
  EXPECT_TRUE(list.applyRows(refresh, rows(10, 20, 500, 5)));
  EXPECT_EQ(groupSizes(list.groups(HomeworkTab::InTime)), (std::vector<std::size_t>{20}));
}

TEST(HomeworkPagedList, AReplyWithoutAListFinishesTheTabAndShowsTheNoticeOnlyForPageOne) {
  HomeworkPagedList list(Kind::MockExam);
  // The return value says whether to show the notice: true for page one, where nothing is listed,
  // and false for a later page.
  EXPECT_TRUE(list.applyNoList(list.firstPage(HomeworkTab::Overdue)));
  EXPECT_TRUE(list.isFinished(HomeworkTab::Overdue));
  HomeworkPagedList longer(Kind::MockExam);
  rt::Json page = rt::Json::array();
  // A full page of 20 rows is needed, since a shorter one would finish the tab before nextPage
  // could be asked. With equal times they form one group.
  for (int i = 0; i < 20; ++i) page.push_back({{"id", i + 1}, {"endTime", 1}, {"beginTime", 1}});
  longer.applyRows(longer.firstPage(HomeworkTab::InTime), page);
  EXPECT_FALSE(longer.applyNoList(*longer.nextPage(HomeworkTab::InTime)));
  EXPECT_TRUE(longer.isFinished(HomeworkTab::InTime));
  // The rows of page one survive a later reply that has no list.
  EXPECT_EQ(longer.groups(HomeworkTab::InTime)[0].size(), 20u);
}

TEST(HomeworkPagedList, OneRowAtMostIsExpandedAndEveryReplyCollapsesThemAll) {
  HomeworkPagedList list(Kind::MockExam);
  const rt::Json page = {{{"id", 1}, {"endTime", 1}}, {{"id", 2}, {"endTime", 1}}};
  list.applyRows(list.firstPage(HomeworkTab::InTime), page);
  // Opening a second row closes the first, and toggling the open row closes it again.
  list.toggleShow(HomeworkTab::InTime, 1);
  EXPECT_TRUE(list.isShown(HomeworkTab::InTime, 1));
  list.toggleShow(HomeworkTab::InTime, 2);
  EXPECT_FALSE(list.isShown(HomeworkTab::InTime, 1));
  EXPECT_TRUE(list.isShown(HomeworkTab::InTime, 2));
  list.toggleShow(HomeworkTab::InTime, 2);
  EXPECT_FALSE(list.isShown(HomeworkTab::InTime, 2));
  // Opens a row once more so that the reply that follows has something to collapse.
  list.toggleShow(HomeworkTab::InTime, 1);
  list.applyRows(list.firstPage(HomeworkTab::InTime), page);
  EXPECT_FALSE(list.isShown(HomeworkTab::InTime, 1));
  EXPECT_EQ(list.testArray(HomeworkTab::InTime).size(), 2u);
}

}  // namespace
