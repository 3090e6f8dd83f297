#pragma once

// TeacherReviewList: the requests behind the teacher's review list. It keeps
// one ReviewListPages per mode, asks for one page at a time (read-along type
// 30 tagged "reading", mock exam type 31 tagged "listening") and marks all
// waiting works of a mode (type 1 "piyueReading" or type 2 "piyueListening").
// Each reply is filed under the mode its request was sent for, never the mode
// shown when it arrives; a failed page gives its index back; a mark-all the
// server refuses ("ret" not "0") is a failure that frees the button.
//
// Made by the review list screen; reports once per reply through `Report`.
// Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "english/teacher/review/ReviewListPages.h"
#include "request/core/SVRequestControllerDelegate.h"

class TeacherReviewList : public SVRequestControllerDelegate,
                          public std::enable_shared_from_this<TeacherReviewList> {
 public:
  enum class Event { Page, PageIgnored, PageFailed, MarkedAll, MarkFailed };
  // The mode a reply was for, what it was, and a failure's text.
  using Report = std::function<void(ReviewMode mode, Event event, const std::string& error)>;
  enum class MarkStart { Sent, NothingToMark, Busy };

  static constexpr const char* kReadingTag = "reading";
  static constexpr const char* kListeningTag = "listening";

  static std::shared_ptr<TeacherReviewList> create(Report report);

  // Asks for the next page of the mode; false while a page is waited for.
  bool loadNext(ReviewMode mode);
  // Page 1 of the mode again; false while a page is waited for.
  bool reload(ReviewMode mode);
  // The first request at load goes whatever the flag says.
  void loadFirst(ReviewMode mode);
  MarkStart markAll(ReviewMode mode);
  // A work marked from its detail.
  void markedOne(ReviewMode mode, size_t section, size_t index) {
    pages_[index_(mode)].markOne(section, index);
  }

  const ReviewListPages& pages(ReviewMode mode) const { return pages_[index_(mode)]; }
  // Rows of the mode's last applied page.
  int lastPageCount(ReviewMode mode) const { return lastCount_[index_(mode)]; }
  bool loading() const { return !enableLoadRequest_; }
  bool posting() const { return !enablePost_; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo, const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  static size_t index_(ReviewMode mode) { return mode == ReviewMode::Reading ? 0 : 1; }
  void send(ReviewMode mode);

  Report report_;
  std::array<ReviewListPages, 2> pages_{ReviewListPages(ReviewMode::Reading),
                                        ReviewListPages(ReviewMode::Listening)};
  std::array<int, 2> lastCount_{0, 0};
  bool enableLoadRequest_ = true;
  bool enablePost_ = true;
};
