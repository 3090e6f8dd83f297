#pragma once

// english::PaperReviewManager: the files and the request behind the review of
// one answered mock-exam paper, for its screen (which owns it). The paper and
// the answers come from what the exam kept on the device (ExamStore) when
// both are there; otherwise from the server (request type 16, "hasAnswer"
// "true"), whose answers and paper are written to the same files first, so
// the next visit needs no network. A picture is fetched once, bounded.
//
// A reply that is not a paper (the server refused) and a failed request are
// reported as such, so the screen can say so. Main queue: loadPaper reports
// once there; fetchPicture blocks its caller for at most
// MockExamManager::kAudioTimeOutSeconds.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/exam/ListeningQuestionGroup.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVKESDataController;

namespace english {

class PaperReviewManager : public SVRequestControllerDelegate,
                           public std::enable_shared_from_this<PaperReviewManager> {
 public:
  static constexpr const char* kPaperTag = "paperdetail";

  struct Paper {
    std::vector<ListeningQuestionGroup> groups;
    rt::Json answers = rt::Json::array();
  };
  struct Outcome {
    enum class Kind { Paper, Refused, Failed };
    Kind kind = Kind::Failed;
    Paper paper;
  };
  using PaperCompletion = std::function<void(const Outcome& outcome)>;

  static std::shared_ptr<PaperReviewManager> create(int userId, int bookId, int chapterId, int doWorkId);
  PaperReviewManager(int userId, int bookId, int chapterId, int doWorkId);

  // Makes the paper and answer folders; false without a module folder.
  bool prepareFolders();
  const std::filesystem::path& paperFolder() const { return paperFolder_; }
  const std::filesystem::path& answerFolder() const { return answerFolder_; }

  // The archived groups (nothing without an archive) and the kept answers
  // (an empty list without a file).
  std::optional<std::vector<ListeningQuestionGroup>> readPaper() const;
  rt::Json readAnswers() const;

  // Asks the server for the answered paper and keeps what comes.
  void loadPaper(PaperCompletion completion);

  // Where a question's, passage's or recording's audio is fetched from.
  static std::string audioLocation(const std::string& value);
  // The bytes of a picture at a full address (200 replies only).
  static std::optional<std::string> fetchPicture(const std::string& url);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void finish(const Outcome& outcome);

  int userId_;
  int bookId_;
  int chapterId_;
  int doWorkId_;
  std::filesystem::path paperFolder_;
  std::filesystem::path answerFolder_;
  std::shared_ptr<SVKESDataController> controller_;
  PaperCompletion completion_;
};

}  // namespace english
