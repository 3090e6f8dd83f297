/*
 * Keeps two tabs of paged homework rows, each with its groups, display states, page index and
 * generation. A caller takes a request from firstPage, nextPage or everythingAgain, then passes it
 * back with the outcome to applyRows, applyNoList or applyFailure. A request whose generation no
 * longer matches its tab is ignored, so it has to come back unchanged. The display states follow
 * the flat order of the replies, not the groups, and are found by row id.
 */
#include "english/homework/HomeworkPagedList.h"

#include <map>
#include <utility>

#include "platform/runtime/values/JsonValue.h"

namespace {

bool sameAssignment(const rt::Json& a, const rt::Json& b, const std::string& secondKey) {
  return rt::valueForKey(a, "endTime") == rt::valueForKey(b, "endTime") &&
         rt::valueForKey(a, secondKey) == rt::valueForKey(b, secondKey);
}

const rt::Json& nullJson() {
  static const rt::Json none;
  return none;
}

}  // namespace

rt::Json HomeworkPagedList::groupRows(const rt::Json& rows, const std::string& secondKey) {
  rt::Json groups = rt::Json::array();
  if (!rows.is_array()) return groups;
  // Keyed by the two values, so a page groups in one pass whatever its length.
  std::map<std::pair<rt::Json, rt::Json>, std::size_t> index;
  for (const auto& row : rows) {
    auto key = std::make_pair(rt::valueForKey(row, "endTime"), rt::valueForKey(row, secondKey));
    // The map holds each group's position, and a new key gets the current size as the position
    // about to be filled: rows A, B, A give positions 0, 1, 0 and groups [A, A], [B].
    auto [it, added] = index.try_emplace(std::move(key), groups.size());
    if (added) groups.push_back(rt::Json::array());
    groups[it->second].push_back(row);
  }
  return groups;
}

HomeworkPageRequest HomeworkPagedList::firstPage(HomeworkTab tab) {
  TabState& s = state(tab);
  s.pageIndex = 1;
  s.loading = true;
  return {tab, 1, kPageSize, true, ++s.generation};
}

std::optional<HomeworkPageRequest> HomeworkPagedList::nextPage(HomeworkTab tab) {
  TabState& s = state(tab);
  // A tab starts out finished, so this gives nothing until a full page has arrived.
  if (s.finished) return std::nullopt;
  s.loading = true;
  return HomeworkPageRequest{tab, ++s.pageIndex, kPageSize, false, s.generation};
}

HomeworkPageRequest HomeworkPagedList::everythingAgain(HomeworkTab tab) {
  TabState& s = state(tab);
  s.loading = true;
  // With page index 3 this asks for 60 rows in one reply, and the next page is then 4.
  return {tab, 1, s.pageIndex * kPageSize, true, ++s.generation};
}

bool HomeworkPagedList::applyRows(const HomeworkPageRequest& request, const rt::Json& rows) {
  if (!current(request)) return false;
  TabState& s = state(request.tab);
  s.loading = false;
  if (!rows.is_array() || rows.empty()) return true;
  // Fewer rows than asked for mark the end: 13 of 20 finish the tab, 20 of 20 leave it open.
  s.finished = static_cast<int>(rows.size()) < request.pageSize;
  rt::Json fresh = groupRows(rows, secondKey_);
  if (request.replaces) {
    s.groups = rt::Json::array();
    s.homework.clear();
    s.tests.clear();
  }
  // Every reply collapses the rows; only the new rows gain a state, so a
  // page costs the same however long the list grew.
  collapse(s);
  addStates(s, rows);
  std::size_t first = 0;
  // A page may cut an assignment in two, so the first new group joins the last one held when both
  // keys match; after a replacing reply no group is left to join.
  if (!s.groups.empty() && sameAssignment(fresh[0][0], s.groups.back()[0], secondKey_)) {
    for (auto& row : fresh[0]) s.groups.back().push_back(std::move(row));
    first = 1;
  }
  for (std::size_t i = first; i < fresh.size(); ++i) s.groups.push_back(std::move(fresh[i]));
  return true;
}

bool HomeworkPagedList::applyNoList(const HomeworkPageRequest& request) {
  if (!current(request)) return false;
  TabState& s = state(request.tab);
  s.loading = false;
  s.finished = true;
  return request.pageIndex == 1 && request.replaces;
}

void HomeworkPagedList::applyFailure(const HomeworkPageRequest& request) {
  if (!current(request)) return;
  TabState& s = state(request.tab);
  s.loading = false;
  // If page 4 fails, the index returns to 3 and the next call asks for 4 again; an index raised
  // since then is left alone.
  if (!request.replaces && s.pageIndex == request.pageIndex) --s.pageIndex;
}

const rt::Json& HomeworkPagedList::rowAt(HomeworkTab tab, std::size_t group, std::size_t row) const {
  const rt::Json& groups = state(tab).groups;
  if (group >= groups.size() || row >= groups[group].size()) return nullJson();
  return groups[group][row];
}

std::int32_t HomeworkPagedList::rowId(const rt::Json& row) const {
  return rt::intValue(rt::valueForKey(row, kind_ == Kind::Reading ? "detId" : "id"));
}

void HomeworkPagedList::addStates(TabState& tab, const rt::Json& rows) const {
  for (const auto& row : rows) {
    if (kind_ == Kind::Reading)
      tab.homework.push_back(SVKESHHGHomework::fromRow(row));
    else
      tab.tests.push_back(SVKESHHGTest::fromRow(row));
  }
}

void HomeworkPagedList::collapse(TabState& tab) {
  // kNone is the largest size_t, so it fails both bounds tests and no row is touched.
  if (tab.shown < tab.homework.size()) tab.homework[tab.shown].isShow = false;
  if (tab.shown < tab.tests.size()) tab.tests[tab.shown].isShow = false;
  tab.shown = kNone;
}

void HomeworkPagedList::toggleShow(HomeworkTab tab, std::int32_t homeworkId) {
  TabState& s = state(tab);
  // Saved before collapse clears it, so the row just closed is not opened again; an unknown id
  // leaves everything collapsed.
  const std::size_t before = s.shown;
  collapse(s);
  for (std::size_t i = 0; i < s.homework.size(); ++i)
    if (s.homework[i].homeworkId == homeworkId && i != before) {
      s.homework[i].isShow = true;
      s.shown = i;
      return;
    }
  for (std::size_t i = 0; i < s.tests.size(); ++i)
    if (s.tests[i].homeWorkId == homeworkId && i != before) {
      s.tests[i].isShow = true;
      s.shown = i;
      return;
    }
}

bool HomeworkPagedList::isShown(HomeworkTab tab, std::int32_t homeworkId) const {
  for (const auto& s : state(tab).homework)
    if (s.homeworkId == homeworkId) return s.isShow;
  for (const auto& s : state(tab).tests)
    if (s.homeWorkId == homeworkId) return s.isShow;
  return false;
}
