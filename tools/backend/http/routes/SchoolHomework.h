#pragma once

// SchoolHomework: the English module's homework as a school keeps it, in the
// stand-in. A teacher's publication (read-along "/v2/speeking/
// teacher_release_homework", mock exam "/v2/simulation/publishWork") becomes
// one work per class and content item in the teacher's review lists and one
// homework per pupil of the chosen groups in the pupils' lists, in time or
// overdue by its deadline; a paragraph or word work comes with its content
// (requests 12 and 13), a mock exam with the paper of the template homework.
// A pupil's submission (paragraph, words, mock-exam answers) gives the
// pupil's row its score and the teacher's row the pupil's score, reading
// count and recordings (addressed on the file server that took the upload);
// the work's completed count and average follow. A teacher's comment reaches
// the pupil's row ("remark", "remarkType"); a mark sets the pupils' "isMark".
// A voice remark (read-along "type" "1", mock exam "noteType" 2) and a voice
// comment (kind 1) come as the file key of their upload and reach the rows as
// its address on the file server ("msgType"/"noteType"/"remarkType" 1).
// Seeded rows set on the routes stay, after the published ones.
//
// It answers through the hooks of EnglishRoutes, TeacherReviewRoutes and
// MockExamRoutes (install() sets them); the English routes' hooks keep it for
// as long as they serve, and it holds the routes weakly. Thread-safe.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

class MockExamRoutes;
class TeacherAssignRoutes;
class TeacherReviewRoutes;

class SchoolHomework {
 public:
  struct Links {
    std::shared_ptr<EnglishRoutes> english;
    std::shared_ptr<TeacherReviewRoutes> review;  // the teacher's lists; may be null
    std::shared_ptr<TeacherAssignRoutes> assign;  // the units' words; may be null
    std::shared_ptr<MockExamRoutes> mockExams;    // papers and answers; may be null
    // Where an uploaded recording's file key is served ("http://…/kelpa/").
    std::string recordingBaseURL;
    // The homework whose paper a published mock exam gets.
    int paperTemplate = 0;
  };

  static std::shared_ptr<SchoolHomework> install(Links links);

  // A pupil of a class group: the group's published works reach the pupil.
  void addPupil(std::int64_t groupId, std::int64_t pupilId);

  // The pupil's rows of a list path as served (for tests).
  rt::Json pupilRows(const std::string& path, std::int64_t pupilId) const;

 private:
  struct Content {
    std::int64_t workId = 0;
    int ntype = 0;
    std::string worknum;
    std::string workName;
    std::string courseCont;
    std::string courseFile;
    rt::Json words = rt::Json::array();
  };
  struct PupilWork {
    std::int64_t swId = 0;
    std::int64_t pupilId = 0;
    std::int64_t detId = 0;  // the teacher's work
    long long score = -1;
    int readNum = 0;
    std::string videoFile;
    long long submitted = 0;
    int isMark = 0;
    int remarkType = -1;
    std::string remark;
  };
  struct TeacherWork {
    std::int64_t detId = 0;
    std::int64_t teacherId = 0;
    std::int64_t classId = 0;
    std::string className;
    std::int64_t contentId = 0;
    long long endTime = 0;
    long long addTime = 0;
    int msgType = -1;
    std::string msgcont;
    int status = 0;
  };
  struct MockPupil {
    std::int64_t id = 0;
    std::int64_t pupilId = 0;
    double score = 0;
    long long submitted = 0;
    rt::Json answers = rt::Json::array();
  };
  struct MockWork {
    std::int64_t publishId = 0;
    std::int64_t teacherId = 0;
    std::int64_t classId = 0;
    std::string className;
    std::int64_t bookId = 0;
    std::string bookName;
    std::int64_t chapterId = 0;
    std::string chapterName;
    long long endTime = 0;
    long long addTime = 0;
    int noteType = -1;
    std::string note;
    int status = 0;
    std::vector<std::int64_t> pupils;  // MockPupil ids
  };

  std::optional<rt::Json> data(const std::string& path, const EnglishRoutes::Account& account,
                               const HttpCall& call) const;
  void posted(const std::string& path, const EnglishRoutes::Account& account, const rt::Json& body);
  void publishReadAlong(const EnglishRoutes::Account& teacher, const rt::Json& body);
  void publishMockExam(const EnglishRoutes::Account& teacher, const rt::Json& body);
  void submitReading(const EnglishRoutes::Account& pupil, std::int64_t swId, double score,
                     const std::string& files);
  void submitAnswers(std::int64_t pupilId, const rt::Json& answers);
  void commented(const std::string& swId, int type, const std::string& text);
  void readingMarked(const std::vector<std::string>& detIds);
  void mockExamMarked(const std::vector<std::string>& publishIds);
  // The pupils of the groups, each once (mutex_ held).
  std::vector<std::int64_t> pupilsOf(const std::set<std::int64_t>& groups) const;
  std::string recordingAddresses(const std::string& keys) const;
  // A remark of kind 1 (voice) with its key turned into an address.
  std::pair<int, std::string> voiceAddressed(std::pair<int, std::string> remark) const;
  rt::Json pupilRow(const PupilWork& work) const;  // mutex_ held
  rt::Json mockRow(const MockPupil& pupil) const;  // mutex_ held
  std::string nameOf(std::int64_t userId) const;
  // Hands the teacher's rows of a work to the review routes (never under mutex_).
  void publishToReview(std::int64_t detId);
  void publishMockToReview(std::int64_t publishId);

  std::weak_ptr<EnglishRoutes> english_;
  std::weak_ptr<TeacherReviewRoutes> review_;
  std::weak_ptr<TeacherAssignRoutes> assign_;
  std::weak_ptr<MockExamRoutes> mockExams_;
  std::string recordingBaseURL_;
  int paperTemplate_ = 0;
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::int64_t, std::vector<std::int64_t>> members_;
  std::map<std::int64_t, Content> contents_;
  std::map<std::int64_t, TeacherWork> teacherWorks_;
  std::map<std::int64_t, PupilWork> pupilWorks_;  // by swId
  std::map<std::int64_t, MockWork> mockWorks_;    // by publishId
  std::map<std::int64_t, MockPupil> mockPupils_;  // by homework id
  std::int64_t nextId_ = 70001;
};

}  // namespace backend
