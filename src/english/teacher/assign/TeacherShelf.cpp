/*
 * Keeps a paged list of books and their covers for each of two kinds. requestPage() sends a page,
 * finishRequestDatas() merges its rows and reports Books, and loadCovers() then fetches the
 * missing pictures, which pass through coversArrived() and the decoder to coversDecoded() and end
 * in a Covers report. enableRequest_ lets one page request out at a time for both kinds together.
 * The sink stored per kind marks the cover load that counts, and results belonging to another sink
 * are dropped.
 */
#include "english/teacher/assign/TeacherShelf.h"

#include <algorithm>

#include "english/request/SVKESDataController.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/assign/ShelfCoverDecoder.h"
#include "english/teacher/models/SVKETListenBooksDataModel.h"
#include "english/teacher/models/SVKETReadBooksDataModel.h"
#include "platform/ui/graphics/Image.h"
#include "request/core/RequestResult.h"
#include "request/get/SVKECSGetRequestQueue.h"

namespace {

// A value that is not text is kept as its JSON, so a numeric id 12 becomes "12"; null becomes
// empty.
std::string text(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

std::string tagOf(TeacherShelf::Kind kind) {
  return kind == TeacherShelf::Reading ? TeacherShelf::kReadingTag : TeacherShelf::kMockExamTag;
}

std::vector<std::string> coverURLs(const std::vector<TeacherShelf::Book>& books) {
  std::vector<std::string> urls;
  urls.reserve(books.size());
  for (const auto& book : books) urls.push_back(book.cover);
  return urls;
}

}  // namespace

// Hears one kind's cover load; held by the shelf, as the queue holds it weakly.
class TeacherShelfCoverSink : public SVKECSGetRequestQueueDelegate {
 public:
  // `urls` holds the address of every book on the shelf when the load begins, blank ones included,
  // not just those fetched; coversArrived() compares it with the shelf.
  TeacherShelfCoverSink(std::weak_ptr<TeacherShelf> shelf, TeacherShelf::Kind kind, std::vector<std::string> urls,
                        std::function<void(TeacherShelf&, TeacherShelf::Kind, const std::vector<std::string>&,
                                           const std::vector<std::string>&)> arrived)
      : shelf_(std::move(shelf)), kind_(kind), urls_(std::move(urls)), arrived_(std::move(arrived)) {}
  void loadQueueFinished(const std::vector<std::string>& dataArray) override {
    if (auto shelf = shelf_.lock()) arrived_(*shelf, kind_, urls_, dataArray);
  }

 private:
  std::weak_ptr<TeacherShelf> shelf_;
  TeacherShelf::Kind kind_;
  std::vector<std::string> urls_;
  std::function<void(TeacherShelf&, TeacherShelf::Kind, const std::vector<std::string>&,
                     const std::vector<std::string>&)>
      arrived_;
};

std::shared_ptr<TeacherShelf> TeacherShelf::create(Report report) {
  auto shelf = std::make_shared<TeacherShelf>();
  shelf->report_ = std::move(report);
  return shelf;
}

// Returns false and sends nothing while the gate is closed. A reply, a failure or choose() opens
// it again.
bool TeacherShelf::requestPage(Kind kind, int page) {
  if (!enableRequest_) return false;
  enableRequest_ = false;
  auto controller = SVKESDataController::create();
  controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  const rt::Json params = {
      {"userId", SVKECSXYY::shareSingleton()->userId}, {"pageIndex", page}, {"pageSize", kPageSize}};
  const rt::Json info = {{"tag", tagOf(kind)}, {"page", page}};
  // Stays false until this kind's reply or failure, so choose() can tell that a request is still
  // out.
  finished_[kind] = false;
  controllers_[kind] = controller;
  controller->httpRequestForType(kind == Reading ? 24 : 25, params, info);
  return true;
}

// Empties both kinds, not only the chosen one, and drops their cover loads. False means that no
// request was sent, as when one for this kind has not finished yet.
bool TeacherShelf::choose(Kind kind) {
  for (Kind each : {Reading, MockExam}) {
    books_[each].clear();
    covers_[each].clear();
    coverQueues_[each].reset();
    coverSinks_[each].reset();
  }
  // A request of the other kind may still hold the gate closed, and requestPage() below would then
  // refuse.
  enableRequest_ = true;
  pageIndex_ = 1;
  if (!finished_[kind]) return false;
  return requestPage(kind, 1);
}

void TeacherShelf::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                      const RequestResult& result) {
  enableRequest_ = true;
  const Kind kind = userInfo.value("tag", std::string()) == kReadingTag ? Reading : MockExam;
  finished_[kind] = true;
  rt::Json rows = rt::Json::array();
  // The two kinds come as different model classes; an object of neither class leaves the rows
  // empty and ends as Empty.
  if (auto reading = result.objectAs<SVKETReadBooksDataModels>()) rows = reading->toArray();
  if (auto exams = result.objectAs<SVKETListenBooksDataModels>()) rows = exams->toArray();
  if (!result.isObject()) {
    if (report_) report_(kind, Outcome::Failed);
    return;
  }
  // Leaves the books and pageIndex_ alone, so asking past the last page does not wipe the shelf.
  if (rows.empty()) {
    if (report_) report_(kind, Outcome::Empty);
    return;
  }
  auto& shelf = books_[kind];
  // Page 1 starts the list afresh and later pages add to it; a reply without a page counts as page
  // 1.
  if (userInfo.value("page", 1) == 1) {
    shelf.clear();
    covers_[kind].clear();
  }
  for (const auto& row : rows) {
    Book book{text(row.value("bookId", rt::Json())), text(row.value("bookName", rt::Json())),
              text(row.value("cover", rt::Json()))};
    // A row equal to a book already on the shelf is skipped, so overlapping pages do not show it
    // twice.
    if (std::find(shelf.begin(), shelf.end(), book) == shelf.end()) shelf.push_back(std::move(book));
  }
  // Taken from the page that was answered rather than counted up, so page 2 gives 3 even if it is
  // answered twice.
  pageIndex_ = userInfo.value("page", 1) + 1;
  if (report_) report_(kind, Outcome::Books);
  loadCovers(kind);
}

std::shared_ptr<ui::Image> TeacherShelf::cover(Kind kind, std::size_t index) const {
  // covers_ is shorter than the book list until the covers of a new page are in, so an index past
  // its end means no cover yet.
  return index < covers_[kind].size() ? covers_[kind][index] : nullptr;
}

std::vector<bool> TeacherShelf::coversToFetch(Kind kind) const {
  const auto& books = books_[kind];
  std::vector<bool> fetch(books.size());
  // A cover that failed to load or decode is still missing here, so the next load asks for it
  // again.
  for (std::size_t i = 0; i < books.size(); ++i) fetch[i] = !books[i].cover.empty() && !cover(kind, i);
  return fetch;
}

void TeacherShelf::loadCovers(Kind kind) {
  auto urls = coverURLs(books_[kind]);
  const std::vector<bool> fetch = coversToFetch(kind);
  // Books without an address are not asked for and stay blank; covers
  // already decoded for earlier pages are kept, not fetched again.
  std::vector<std::string> fetched;
  for (std::size_t i = 0; i < urls.size(); ++i)
    if (fetch[i]) fetched.push_back(urls[i]);
  if (fetched.empty()) {
    // Nothing to fetch: any load under way is dropped, the covers are padded with blanks to the
    // length of the shelf, and Covers is reported at once.
    coverQueues_[kind].reset();
    coverSinks_[kind].reset();
    covers_[kind].resize(urls.size());
    if (report_) report_(kind, Outcome::Covers);
    return;
  }
  auto sink = std::make_shared<TeacherShelfCoverSink>(
      weak_from_this(), kind, urls,
      [](TeacherShelf& shelf, Kind arrivedKind, const std::vector<std::string>& sent,
         const std::vector<std::string>& dataArray) { shelf.coversArrived(arrivedKind, sent, dataArray); });
  auto queue = SVKECSGetRequestQueue::create();
  queue->setDelegate(sink);
  queue->setLoadQueueFinishSelector(&SVKECSGetRequestQueueDelegate::loadQueueFinished);
  // A newer load replaces the one under way, whose result is then dropped.
  coverSinks_[kind] = sink;
  coverQueues_[kind] = queue;
  // Started last, once the sink and the queue are stored: the queue holds its delegate weakly, so
  // without the stored sink nobody would hear the result.
  queue->queueStartLoadWithURLStringsArray(fetched);
}

void TeacherShelf::coversArrived(Kind kind, const std::vector<std::string>& urls,
                                 const std::vector<std::string>& dataArray) {
  // The shelf changed since this load began: a later load brings its covers.
  if (coverURLs(books_[kind]) != urls) return;
  // The copy serves as this load's identity. As the closure below owns it, a later sink cannot
  // take the same address while the images decode, and comparing the pointers is reliable.
  const auto sink = coverSinks_[kind];
  // The fetch is over, but the sink stays until coversDecoded() so that the load can still be
  // recognised.
  coverQueues_[kind].reset();
  // The fetched pictures, decoded side by side off the main thread.
  ShelfCoverDecoder::decode(dataArray, 1,
                            [weak = weak_from_this(), kind, urls, sink](std::vector<std::shared_ptr<ui::Image>> images) {
                              auto shelf = weak.lock();
                              // A newer load or a new list took over while these decoded.
                              if (!shelf || shelf->coverSinks_[kind] != sink) return;
                              shelf->coversDecoded(kind, urls, std::move(images));
                            });
}

void TeacherShelf::coversDecoded(Kind kind, const std::vector<std::string>& urls,
                                 std::vector<std::shared_ptr<ui::Image>> images) {
  // Equal lists also mean equal lengths, which keeps the indexes into `fetch` below in range.
  if (coverURLs(books_[kind]) != urls) return;
  // One image per fetched address, in shelf order, beside the covers kept.
  const std::vector<bool> fetch = coversToFetch(kind);
  // Starts from the covers already held and fills only the gaps. With one book decoded, one
  // without an address and one fetched, the mask is false, false, true, and images[0] goes to slot
  // 2.
  std::vector<std::shared_ptr<ui::Image>> covers = covers_[kind];
  covers.resize(urls.size());
  std::size_t next = 0;
  // Stops when the images run out; slots not reached keep what they had, or stay blank.
  for (std::size_t i = 0; i < covers.size() && next < images.size(); ++i) {
    if (fetch[i]) covers[i] = std::move(images[next++]);
  }
  covers_[kind] = std::move(covers);
  coverSinks_[kind].reset();
  if (report_) report_(kind, Outcome::Covers);
}

void TeacherShelf::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                      const std::optional<rt::Status>&) {
  // Opens the gate but leaves pageIndex_ and the books as they were, so the same page can be asked
  // for again.
  enableRequest_ = true;
  const Kind kind = userInfo.value("tag", std::string()) == kReadingTag ? Reading : MockExam;
  // The kind may be asked for again by choosing it.
  finished_[kind] = true;
  if (report_) report_(kind, Outcome::Failed);
}
