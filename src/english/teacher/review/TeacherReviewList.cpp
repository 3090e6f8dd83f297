/*
 * Sends page and marking requests and files the replies into the pages of their mode. The tag put
 * into the user info when sending comes back with the reply and tells both the mode and whether it
 * was a page or a marking. Two separate flags guard the two kinds of request: sending lowers one,
 * and either a finish or a failure raises it again.
 */
#include "english/teacher/review/TeacherReviewList.h"

#include "english/request/SVKESDataController.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/models/SVKETListenWorkListDataModel.h"
#include "english/teacher/models/SVKETReadWorkListDataModel.h"
#include "request/core/RequestResult.h"

namespace review_list_detail {
namespace {

std::string tagOf(const rt::Json& userInfo) {
  // value() throws on anything but an object, hence the test.
  return userInfo.is_object() ? userInfo.value("tag", std::string()) : std::string();
}

ReviewMode modeOfTag(const std::string& tag) {
  // Both the page tag and the marking tag of a mode lead to it. Any other tag, even an empty one,
  // falls to Listening.
  return tag == TeacherReviewList::kReadingTag || tag == TeacherMarking::kReadingTag
             ? ReviewMode::Reading
             : ReviewMode::Listening;
}

}  // namespace
}  // namespace review_list_detail

std::shared_ptr<TeacherReviewList> TeacherReviewList::create(Report report) {
  auto list = std::make_shared<TeacherReviewList>();
  list->report_ = std::move(report);
  return list;
}

bool TeacherReviewList::loadNext(ReviewMode mode) {
  // The flag is shared by both modes, so a page awaited for one also holds back the other.
  if (!enableLoadRequest_) return false;
  send(mode);
  return true;
}

bool TeacherReviewList::reload(ReviewMode mode) {
  if (!enableLoadRequest_) return false;
  // The index is rewound only after the flag test. A refused reload must leave it alone, since the
  // awaited page may still fail and give its index back.
  pages_[index_(mode)].reload();
  send(mode);
  return true;
}

void TeacherReviewList::loadFirst(ReviewMode mode) {
  pages_[index_(mode)].reload();
  send(mode);
}

void TeacherReviewList::send(ReviewMode mode) {
  // Lowered before the request goes out, so a reply that came at once would not have its raised
  // flag overwritten.
  enableLoadRequest_ = false;
  const int page = pages_[index_(mode)].nextPage();
  const bool reading = mode == ReviewMode::Reading;
  const rt::Json params = {{reading ? "uid" : "userid", SVKECSXYY::shareSingleton()->userId},
                           {"pageindex", page},
                           {"pagesize", ReviewListPages::kPageSize}};
  auto controller = SVKESDataController::create();
  // shared_from_this() needs an object already owned by a shared_ptr, which create() provides.
  controller->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  // The page number travels with the request, so the reply is applied as the page it was asked
  // for, whatever the index reads by then.
  controller->httpRequestForType(
      reading ? 30 : 31, params,
      rt::Json{{"tag", reading ? kReadingTag : kListeningTag}, {"page", page}});
}

TeacherReviewList::MarkStart TeacherReviewList::markAll(ReviewMode mode) {
  if (!enablePost_) return MarkStart::Busy;
  auto request = TeacherMarking::markAll(pages_[index_(mode)].rawRows(), mode,
                                         SVKECSXYY::shareSingleton()->userId);
  // Returns before the flag is lowered: with no request sent, no reply would come to raise it
  // again.
  if (!request) return MarkStart::NothingToMark;
  enablePost_ = false;
  auto controller = SVKESDataController::create();
  controller->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  controller->postRequestbody(request->body.dump(), request->type, rt::Json{{"tag", request->tag}});
  return MarkStart::Sent;
}

void TeacherReviewList::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                           const rt::Json& userInfo, const RequestResult& result) {
  const std::string tag = review_list_detail::tagOf(userInfo);
  const ReviewMode mode = review_list_detail::modeOfTag(tag);
  auto& pages = pages_[index_(mode)];
  if (tag == TeacherMarking::kReadingTag || tag == TeacherMarking::kListeningTag) {
    // Page loading keeps its own flag: one page is asked for at a time.
    enablePost_ = true;
    pages.markAllConfirmed();
    if (report_) report_(mode, Event::MarkedAll, "");
    return;
  }
  // Raised before any report, so the receiver may ask for the next page from inside it.
  enableLoadRequest_ = true;
  // Starts as null and stays so when the result is neither list model, which is how a refusal is
  // told from a page.
  rt::Json rows;
  if (auto reading = result.objectAs<SVKETReadWorkListDataModels>()) rows = reading->toArray();
  if (auto exams = result.objectAs<SVKETListenWorkListDataModels>()) rows = exams->toArray();
  if (!rows.is_array()) {
    // A refusal changes nothing; the page may be asked for again.
    pages.pageFailed();
    if (report_) report_(mode, Event::PageIgnored, "");
    return;
  }
  // Without a page number the rows count as page 1, which replaces the mode's whole list.
  const int page = userInfo.value("page", 1);
  // Stored before the report, so lastPageCount() already describes this page when the receiver
  // asks.
  lastCount_[index_(mode)] = static_cast<int>(rows.size());
  pages.applyPage(page, rows);
  if (report_) report_(mode, Event::Page, "");
}

void TeacherReviewList::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                           const rt::Json& userInfo,
                                           const std::optional<rt::Status>& error) {
  const std::string tag = review_list_detail::tagOf(userInfo);
  const ReviewMode mode = review_list_detail::modeOfTag(tag);
  // The error's domain serves as the text shown; without an error it is empty.
  const std::string text = error ? error->domain() : std::string();
  if (tag == TeacherMarking::kReadingTag || tag == TeacherMarking::kListeningTag) {
    enablePost_ = true;
    if (report_) report_(mode, Event::MarkFailed, text);
    return;
  }
  enableLoadRequest_ = true;
  // If page 3 failed, the index returns to 2 and the next request asks for 3 again.
  pages_[index_(mode)].pageFailed();
  if (report_) report_(mode, Event::PageFailed, text);
}
