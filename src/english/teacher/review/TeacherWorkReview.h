#pragma once

// TeacherWorkReview: the requests behind one work's review detail. A
// read-along work is asked for as its summary (type 32) and then its pupils
// (type 33); a mock exam as its pupils (type 38). Marking posts the body
// TeacherMarking builds: a read-along work marks every pupil who submitted
// and is not marked yet (type 1), a mock exam goes by the mock-exam marking
// path (type 2); both carry the module's OAuth query. A mark the server
// refuses ("ret" not "0") is reported as a failure.
//
// Made by the review detail; reports once per reply through `Report`.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "english/teacher/review/TeacherMarking.h"
#include "request/core/SVRequestControllerDelegate.h"

class TeacherWorkReview : public SVRequestControllerDelegate,
                          public std::enable_shared_from_this<TeacherWorkReview> {
 public:
  enum class Event {
    Summary,
    Pupils,
    Answers,
    Marked,
    MarkFailed,
    Failed,
    Commented,
    CommentRefused,
    CommentEnded
  };
  using Report = std::function<void(Event event, const std::string& error)>;

  static constexpr const char* kReadingDetailTag = "readingDetail";
  static constexpr const char* kListeningDetailTag = "listeningDetail";
  static constexpr const char* kCompletedStudentTag = "completedStudent";
  static constexpr const char* kPaperAnswerTag = "paperAnswer";

  // `work` is the review list's row; `mockExam` its kind.
  static std::shared_ptr<TeacherWorkReview> create(rt::Json work, bool mockExam, int nType,
                                                   Report report);

  // The summary (read-along) and the pupils.
  void loadWorkDetailData();
  // A mock exam pupil's answers (type 34), by the pupil's "id".
  void getPaperAnswer(const rt::Json& pupilId);
  // Sends a comment on a pupil's work (by its "swId"): kind 0 a written
  // text, 1 a voice (the text is its recording's file key). Reports
  // Commented or CommentRefused when the server answers with "ret" "0", then
  // CommentEnded whatever the outcome; the pupils are asked for again.
  void sendComment(long long swId, const std::string& text, int kind = 0);
  // Sends the mark request, or gives the alert text when there is nothing to mark.
  std::string mark();

  const rt::Json& summary() const { return summary_; }
  // The pupils' records as received, in reply order.
  const rt::Json& pupils() const { return pupils_; }
  // The last answers asked for, grouped by question: types 2, 3 and 4, each
  // group in reply order, empty groups left out; other types are dropped.
  const std::vector<rt::Json>& answers() const { return answers_; }
  bool marking() const { return marking_; }
  bool loading() const { return outstanding_ > 0; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo, const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void get(int type, const rt::Json& params, const char* tag);

  rt::Json work_;
  bool mockExam_ = false;
  int nType_ = 0;
  Report report_;
  rt::Json summary_ = rt::Json::object();
  rt::Json pupils_ = rt::Json::array();
  std::vector<rt::Json> answers_;
  bool marking_ = false;
  int outstanding_ = 0;  // GETs sent and not yet answered
};
