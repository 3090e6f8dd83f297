/*
 * Sends the requests behind one work's review and turns each reply into stored data plus an event
 * for the owner's callback. A GET carries a tag that comes back with its reply, and the tag, not
 * the order of arrival, decides which member is filled. For read-along work the summary reply
 * itself triggers the request for the pupils, so those two run in sequence. Data is stored before
 * its event is reported, so the callback can read the accessors at once. Marking has its own flag
 * and stays out of the count of outstanding GETs.
 */
#include "english/teacher/review/TeacherWorkReview.h"

#include "english/exam/SVKElisteningTestModelListWorkAnswerModel.h"
#include "english/request/SVKESDataController.h"
#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/models/SVKETListenStudentsDataModel.h"
#include "english/teacher/models/SVKETReadingCompleteStudentsDataModel.h"
#include "english/teacher/models/SVKETReadingWorkDetailDataModel.h"
#include "english/teacher/review/TeacherComment.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestResult.h"

std::shared_ptr<TeacherWorkReview> TeacherWorkReview::create(rt::Json work, bool mockExam,
                                                             int nType, Report report) {
  auto review = std::make_shared<TeacherWorkReview>();
  review->work_ = std::move(work);
  review->mockExam_ = mockExam;
  review->nType_ = nType;
  review->report_ = std::move(report);
  return review;
}

// The one way GETs leave this class, so outstanding_ goes up here and comes down once in
// finishRequestDatas or failedRequestDatas. A new GET sent some other way would have to keep that
// balance, or loading() would be wrong. It needs the review to be held by a shared_ptr, as
// create() makes it, because shared_from_this() supplies the delegate.
void TeacherWorkReview::get(int type, const rt::Json& params, const char* tag) {
  auto controller = SVKESDataController::create();
  controller->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  ++outstanding_;
  controller->httpRequestForType(type, params, rt::Json{{"tag", tag}});
}

void TeacherWorkReview::loadWorkDetailData() {
  if (!mockExam_) {
    get(32, {{"detailid", rt::longLongValue(rt::valueForKey(work_, "detId"))}}, kReadingDetailTag);
    return;
  }
  rt::Json params = rt::Json::object();
  for (const char* key : {"classId", "bookId", "chapterId", "publishId"})
    params[key] = rt::valueForKey(work_, key);
  get(38, params, kListeningDetailTag);
}

// The reply replaces answers_ as a whole and does not record which pupil it was for.
void TeacherWorkReview::getPaperAnswer(const rt::Json& pupilId) {
  get(34, {{"doworkid", pupilId}}, kPaperAnswerTag);
}

void TeacherWorkReview::sendComment(long long swId, const std::string& text, int kind) {
  auto session = SVKECSXYY::shareSingleton();
  const std::string url =
      EnglishHosts::current().apiBaseURL +
      TeacherComment::pathAndQuery(session->access_token, kind, text, session->userId, swId);
  auto request = net::HttpRequest::requestWithURL(url);
  // The blocks hold the review weakly, so a pending comment does not keep it alive; once the
  // review is gone, the outcome is dropped without a report or a reload.
  std::weak_ptr<TeacherWorkReview> weak = shared_from_this();
  request->setCompletionBlock([weak](net::HttpRequest& r) {
    auto self = weak.lock();
    if (!self) return;
    // There are three outcomes: a true value reports Commented, a false one CommentRefused, and no
    // value reports neither. CommentEnded follows in all three, so the owner can end its waiting
    // state on that event alone.
    const auto confirmed = TeacherComment::confirmed(r.responseData());
    if (confirmed && self->report_)
      self->report_(*confirmed ? Event::Commented : Event::CommentRefused, "");
    if (self->report_) self->report_(Event::CommentEnded, "");
    self->loadWorkDetailData();
  });
  request->setFailedBlock([weak](net::HttpRequest&) {
    auto self = weak.lock();
    if (!self) return;
    if (self->report_) self->report_(Event::CommentEnded, "");
    self->loadWorkDetailData();
  });
  request->startAsynchronous();
}

// An empty return means the request was sent; the outcome comes later as Marked or MarkFailed. For
// read-along work the body is built from pupils_, so the pupils must have been loaded first.
std::string TeacherWorkReview::mark() {
  std::string alert;
  const MarkRequest request =
      mockExam_ ? TeacherMarking::markMockExam(work_, SVKECSXYY::shareSingleton()->userId, &alert)
                : TeacherMarking::markReadAlongWork(pupils_, &alert);
  // Type 0 stands for no request; marking_ is left untouched and the alert text goes back to the
  // caller.
  if (request.type == 0) return alert;
  marking_ = true;
  auto controller = SVKESDataController::create();
  controller->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  controller->postRequestbody(request.body.dump(), request.type, rt::Json{{"tag", request.tag}});
  return "";
}

void TeacherWorkReview::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                           const rt::Json& userInfo, const RequestResult& result) {
  const std::string tag =
      userInfo.is_object() ? userInfo.value("tag", std::string()) : std::string();
  // Marking was never counted in outstanding_, so this branch must return before the decrement
  // below; otherwise the count would fall one short for each mark.
  if (tag == TeacherMarking::kMarkOneTag) {
    marking_ = false;
    if (report_) report_(Event::Marked, "");
    return;
  }
  --outstanding_;
  if (tag == kReadingDetailTag) {
    auto model = result.objectAs<SVKETReadingWorkDetailDataModel>();
    if (!model) {
      if (report_) report_(Event::Failed, "");
      return;
    }
    // The pupils request further down takes its "detailId" from this summary, so the summary has
    // to be stored first.
    summary_ = model->toDictionary();
    if (report_) report_(Event::Summary, "");
    get(33, {{"detailid", rt::valueForKey(summary_, "detailId")}, {"ntype", nType_}},
        kCompletedStudentTag);
    return;
  }
  if (tag == kPaperAnswerTag) {
    auto list = result.objectAs<SVKElisteningTestModelListWorkAnswerModels>();
    if (!list) {
      if (report_) report_(Event::Failed, "");
      return;
    }
    const rt::Json rows = list->toArray();
    answers_.clear();
    // One pass over the rows per type gives the groups a fixed order whatever the reply's order.
    // Rows of types 3, 2, 5, 3 become two groups, [2] and [3, 3]; the 5 matches no pass.
    for (int type : {2, 3, 4}) {
      rt::Json group = rt::Json::array();
      for (const auto& answer : rows) {
        if (rt::longLongValue(rt::valueForKey(answer, "types")) == type) group.push_back(answer);
      }
      if (!group.empty()) answers_.push_back(std::move(group));
    }
    if (report_) report_(Event::Answers, "");
    return;
  }
  // Replies for the pupils of both kinds of work end up here, and the model type in the result
  // tells them apart, not the tag. If neither model is present, rows stays null and fails the
  // array check.
  rt::Json rows;
  if (auto reading = result.objectAs<SVKETReadingCompleteStudentsDataModels>())
    rows = reading->toArray();
  if (auto exams = result.objectAs<SVKETListenStudentsDataModels>()) rows = exams->toArray();
  if (!rows.is_array()) {
    // A refusal keeps the pupils held before.
    if (report_) report_(Event::Failed, "");
    return;
  }
  pupils_ = rows;
  if (report_) report_(Event::Pupils, "");
}

// Stored summary, pupils and answers stay as they were on a failure. The text reported is the
// error's domain, or empty when no error is given.
void TeacherWorkReview::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                           const rt::Json& userInfo,
                                           const std::optional<rt::Status>& error) {
  const std::string tag =
      userInfo.is_object() ? userInfo.value("tag", std::string()) : std::string();
  const std::string text = error ? error->domain() : std::string();
  if (tag == TeacherMarking::kMarkOneTag) {
    marking_ = false;
    if (report_) report_(Event::MarkFailed, text);
    return;
  }
  --outstanding_;
  if (report_) report_(Event::Failed, text);
}
