#pragma once

// ReviewListPages: one mode's pages of the teacher's review list. Rows come
// 20 to a page; they are kept raw (for mark-all) and grouped into sections
// of one class, deadline and publication time: a group takes the rows after
// its first that match it until a row with another deadline; a page whose
// first row matches the last section extends it. The count of rows waiting
// to be marked ("status" 0, submissions) is kept as pages arrive, so a page
// costs the same however long the list is.
//
// Page 1 starts the mode afresh (sections and raw rows); a page request that
// failed gives its index back, so the next request asks for it again. Main
// thread only; a plain value.

#include <string>
#include <vector>

#include "english/teacher/review/TeacherMarking.h"
#include "platform/runtime/core/Json.h"

class ReviewListPages {
 public:
  static constexpr int kPageSize = 20;
  using Group = std::vector<rt::Json>;

  explicit ReviewListPages(ReviewMode mode) : mode_(mode) {}

  ReviewMode mode() const { return mode_; }
  // The index of the page to request now (1 after a reload).
  int nextPage() { return ++pageindex_; }
  // Starts again from page 1 at the next request.
  void reload() { pageindex_ = 0; }
  // The request for the page that nextPage() gave failed.
  void pageFailed() {
    if (pageindex_ > 0) --pageindex_;
  }
  int pageindex() const { return pageindex_; }

  // Applies the rows of a page (page 1 replaces everything).
  void applyPage(int page, const rt::Json& rows);
  // Mark-all confirmed: every waiting row reads "status" 1; the raw rows go.
  void markAllConfirmed();
  // One work marked in its detail: the row of section `section`, element
  // `index`, reads "status" 1 (and its raw row too).
  void markOne(size_t section, size_t index);

  const rt::Json& rawRows() const { return raw_; }
  const std::vector<Group>& groups() const { return groups_; }
  int waitingCount() const { return waiting_; }

  // "共%d项"
  static std::string countText(int count);
  // A deadline in milliseconds as "yyyy年MM月dd日 HH:mm截止", device time zone.
  static std::string deadlineText(const rt::Json& endTime);

 private:
  bool matches(const rt::Json& a, const rt::Json& b) const;
  void group(std::vector<rt::Json> rows);

  ReviewMode mode_;
  int pageindex_ = 0;
  rt::Json raw_ = rt::Json::array();
  std::vector<Group> groups_;
  int waiting_ = 0;
};
