#pragma once

// HomeworkPagedList: the pupil's homework of one kind in two tabs (in time,
// overdue), paged 20 rows at a time and grouped by assignment: rows whose
// "endTime" and second key ("addTime" for read-aloud work, "beginTime" for
// mock exams) are equal form one group, in the order their first row came.
//
// Each request names its tab, so a late reply of the other tab lands in its
// own list; a first-page request supersedes every request of its tab still
// out (their replies are dropped); a next page that fails gives its page
// index back. A first-page reply replaces the tab's list, a next-page reply
// is appended, extending the last group when its first group belongs to it.
// Plain object; main thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "english/homework/SVKESHHGHomework.h"
#include "english/homework/SVKESHHGTest.h"
#include "foundation/model/ModelObject.h"

enum class HomeworkTab { InTime = 1, Overdue = 2 };

struct HomeworkPageRequest {
  HomeworkTab tab = HomeworkTab::InTime;
  int pageIndex = 1;
  int pageSize = 20;
  bool replaces = true;  // a first-page request: its reply replaces the list
  std::uint64_t generation = 0;
};

class HomeworkPagedList {
 public:
  static constexpr int kPageSize = 20;

  // Read-aloud work: rows keyed by "detId", grouped by "addTime", display
  // state in SVKESHHGHomework. Mock exams: "id", "beginTime", SVKESHHGTest.
  enum class Kind { Reading, MockExam };
  explicit HomeworkPagedList(Kind kind) : kind_(kind), secondKey_(kind == Kind::Reading ? "addTime" : "beginTime") {}

  // The id of a row by the list's kind.
  std::int32_t rowId(const rt::Json& row) const;

  // The rows of a page (an array of row objects) as an array of groups, each
  // an array of rows, grouped as above.
  static rt::Json groupRows(const rt::Json& rows, const std::string& secondKey);

  // Page 1 of the tab (20 rows); the page index goes back to 1.
  HomeworkPageRequest firstPage(HomeworkTab tab);
  // The tab's next page, its index raised; none once the tab is finished.
  std::optional<HomeworkPageRequest> nextPage(HomeworkTab tab);
  // Everything loaded so far again: page 1 of (page index x 20) rows; the
  // page index stays.
  HomeworkPageRequest everythingAgain(HomeworkTab tab);

  // A reply with rows (an array; an empty one changes nothing but the
  // request's end). False when the reply was superseded and dropped.
  bool applyRows(const HomeworkPageRequest& request, const rt::Json& rows);
  // A reply without a list: the tab is finished. True when the notice of an
  // empty tab is to show (the tab's first page).
  bool applyNoList(const HomeworkPageRequest& request);
  // A failure: a next page's index is given back.
  void applyFailure(const HomeworkPageRequest& request);

  // Whether a request of the tab is out (the latest one).
  bool isLoading(HomeworkTab tab) const { return state(tab).loading; }
  bool isFinished(HomeworkTab tab) const { return state(tab).finished; }
  int pageIndex(HomeworkTab tab) const { return state(tab).pageIndex; }
  // The tab's groups: an array of arrays of rows.
  const rt::Json& groups(HomeworkTab tab) const { return state(tab).groups; }
  // The row of a group by its position, or null.
  const rt::Json& rowAt(HomeworkTab tab, std::size_t group, std::size_t row) const;

  // The display state of the tab's rows (by kind), all collapsed after each reply.
  const std::vector<SVKESHHGHomework>& homeworkArray(HomeworkTab tab) const { return state(tab).homework; }
  const std::vector<SVKESHHGTest>& testArray(HomeworkTab tab) const { return state(tab).tests; }
  // Expands the row of the id and collapses every other; a second call on
  // the same id collapses it.
  void toggleShow(HomeworkTab tab, std::int32_t homeworkId);
  bool isShown(HomeworkTab tab, std::int32_t homeworkId) const;

 private:
  struct TabState {
    rt::Json groups = rt::Json::array();
    std::vector<SVKESHHGHomework> homework;
    std::vector<SVKESHHGTest> tests;
    int pageIndex = 1;
    bool finished = true;
    bool loading = false;
    std::uint64_t generation = 0;
    std::size_t shown = static_cast<std::size_t>(-1);  // the expanded row's state
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static void collapse(TabState& tab);
  TabState& state(HomeworkTab tab) { return tab == HomeworkTab::InTime ? inTime_ : overdue_; }
  const TabState& state(HomeworkTab tab) const { return tab == HomeworkTab::InTime ? inTime_ : overdue_; }
  bool current(const HomeworkPageRequest& request) const { return request.generation == state(request.tab).generation; }
  void addStates(TabState& tab, const rt::Json& rows) const;

  Kind kind_;
  std::string secondKey_;
  TabState inTime_;
  TabState overdue_;
};
