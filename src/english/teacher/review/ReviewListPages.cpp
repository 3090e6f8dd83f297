/*
 * Holds each row twice, once in raw_ as it came and once in a section of groups_, with waiting_
 * counting the rows still to be marked. applyPage() fills all three and hands the new rows to
 * group(). The marking methods must then keep the copies and the count in step.
 */
#include "english/teacher/review/ReviewListPages.h"

#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"

namespace review_pages_detail {
namespace {

std::string deadlineOf(const rt::Json& row) { return rt::stringValue(rt::valueForKey(row, "endTime")); }

}  // namespace
}  // namespace review_pages_detail

bool ReviewListPages::matches(const rt::Json& a, const rt::Json& b) const {
  const char* time = mode_ == ReviewMode::Reading ? "addTime" : "createTime";
  return rt::longLongValue(rt::valueForKey(a, "classId")) == rt::longLongValue(rt::valueForKey(b, "classId")) &&
         review_pages_detail::deadlineOf(a) == review_pages_detail::deadlineOf(b) &&
         rt::stringValue(rt::valueForKey(a, time)) == rt::stringValue(rt::valueForKey(b, time));
}

// With one deadline, classes A, B, A become sections A, A and B. If the middle row has another
// deadline, the scan stops there and the second A opens a section of its own.
void ReviewListPages::group(std::vector<rt::Json> rows) {
  bool first = true;
  while (!rows.empty()) {
    // A copy, because the erase that follows would leave a reference pointing at another row.
    const rt::Json lead = rows.front();
    rows.erase(rows.begin());
    // The page's first row may continue the last section: extend it in place.
    const bool extends = first && !groups_.empty() && matches(lead, groups_.back().front());
    if (!extends) groups_.emplace_back();
    Group& target = groups_.back();
    target.push_back(lead);
    const std::string deadline = review_pages_detail::deadlineOf(lead);
    for (auto it = rows.begin(); it != rows.end();) {
      if (review_pages_detail::deadlineOf(*it) != deadline) break;
      if (matches(*it, lead)) {
        target.push_back(*it);
        it = rows.erase(it);
      } else {
        ++it;
      }
    }
    first = false;
  }
}

void ReviewListPages::applyPage(int page, const rt::Json& rows) {
  if (page == 1) {
    groups_.clear();
    raw_ = rt::Json::array();
    waiting_ = 0;
  }
  // Page 1 has already cleared the old rows here, even when the reply holds no array.
  if (!rows.is_array()) return;
  std::vector<rt::Json> copy;
  for (const auto& row : rows) {
    if (!row.is_object()) continue;
    raw_.push_back(row);
    copy.push_back(row);
    if (TeacherMarking::waitsForMarking(row, mode_)) ++waiting_;
  }
  group(std::move(copy));
}

void ReviewListPages::markAllConfirmed() {
  for (auto& g : groups_) {
    for (auto& row : g) {
      if (TeacherMarking::waitsForMarking(row, mode_)) row["status"] = 1;
    }
  }
  raw_ = rt::Json::array();
  waiting_ = 0;
}

void ReviewListPages::markOne(size_t section, size_t index) {
  if (section >= groups_.size() || index >= groups_[section].size()) return;
  rt::Json& row = groups_[section][index];
  // The count must be adjusted while the row still reads as waiting. Marking a row that is already
  // marked leaves it alone.
  if (TeacherMarking::waitsForMarking(row, mode_)) --waiting_;
  for (auto& raw : raw_) {
    // Raw rows are found by comparing the whole value, so this loop has to run before the
    // section's row changes.
    if (raw == row) raw["status"] = 1;
  }
  row["status"] = 1;
}

std::string ReviewListPages::countText(int count) { return "共" + std::to_string(count) + "项"; }

std::string ReviewListPages::deadlineText(const rt::Json& endTime) {
  const long long seconds = rt::longLongValue(endTime) / 1000;
  return rt::DateFormatter("yyyy年MM月dd日 HH:mm截止").stringFromDate(rt::Date(static_cast<double>(seconds)));
}
