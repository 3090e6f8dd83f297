#pragma once

// TeacherShelf: the books a teacher assigns from, in two kinds (read-along,
// request type 24; mock exam, type 25), asked for 20 at a time. Replies are
// filed by the kind their request was sent for, whatever kind is shown now.
// Page 1 replaces the kind's books; a book already on the shelf is not added
// twice; an empty page changes nothing. One request is waited for at a time
// unless a kind is chosen afresh; a failed request lets the next one go and
// leaves the books as they were and lets that kind be asked for again.
// After each page of books the covers not yet held are fetched in shelf order
// through the caching download queue and decoded side by side off the main
// thread; the covers of earlier pages are kept, and a cover that failed to
// arrive or to decode is asked for again with the next page (until then it
// stays blank). Covers of a list the shelf no longer holds are dropped. Main
// thread only.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "request/core/SVRequestControllerDelegate.h"

namespace ui {
class Image;
}  // namespace ui

class SVKESDataController;
class SVKECSGetRequestQueue;
class SVKECSGetRequestQueueDelegate;

class TeacherShelf : public SVRequestControllerDelegate, public std::enable_shared_from_this<TeacherShelf> {
 public:
  enum Kind { Reading = 0, MockExam = 1 };
  static constexpr int kPageSize = 20;
  static constexpr const char* kReadingTag = "readingbooklist";
  static constexpr const char* kMockExamTag = "listeningbooklist";
  static constexpr const char* kFailedText = "网络不可用，请设置网络点击屏幕，重新加载";

  struct Book {
    std::string bookId;
    std::string bookName;
    std::string cover;
    bool operator==(const Book&) const = default;
  };
  // Covers: the kind's covers are in (after its Books).
  enum class Outcome { Books, Empty, Failed, Covers };
  // Told after each reply: the kind it was for and what came.
  using Report = std::function<void(Kind kind, Outcome outcome)>;

  static std::shared_ptr<TeacherShelf> create(Report report);

  // Asks for a page of the kind; false while another request is waited for.
  bool requestPage(Kind kind, int page);
  // The next page of the kind.
  bool loadMore(Kind kind) { return requestPage(kind, pageIndex_); }
  // Choosing a kind: both kinds start afresh and page 1 of it is asked for,
  // unless a request of that kind is still out.
  bool choose(Kind kind);

  const std::vector<Book>& books(Kind kind) const { return books_[kind]; }
  // The decoded cover of the kind's book at `index`; nothing while blank.
  std::shared_ptr<ui::Image> cover(Kind kind, std::size_t index) const;
  int pageIndex() const { return pageIndex_; }
  bool waiting() const { return !enableRequest_; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  // Which of the kind's books need their cover fetched: an address and no cover yet.
  std::vector<bool> coversToFetch(Kind kind) const;
  void loadCovers(Kind kind);
  void coversArrived(Kind kind, const std::vector<std::string>& urls, const std::vector<std::string>& dataArray);
  void coversDecoded(Kind kind, const std::vector<std::string>& urls, std::vector<std::shared_ptr<ui::Image>> images);

  Report report_;
  std::array<std::vector<std::shared_ptr<ui::Image>>, 2> covers_;
  std::array<std::shared_ptr<SVKECSGetRequestQueue>, 2> coverQueues_;
  std::array<std::shared_ptr<SVKECSGetRequestQueueDelegate>, 2> coverSinks_;
  std::array<std::vector<Book>, 2> books_;
  std::array<bool, 2> finished_{true, true};
  int pageIndex_ = 1;
  bool enableRequest_ = true;
  std::array<std::shared_ptr<SVKESDataController>, 2> controllers_;
};
