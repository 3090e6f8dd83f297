/*
 * Serves the review of an answered paper, from its two folders or from the server. prepareFolders
 * has to run first: until it has set the paths, the reads give nothing and a reply is passed on
 * without being kept. loadPaper sends the request, its reply or failure comes back through the
 * delegate methods, and both of these end in finish, which hands the outcome to the stored
 * completion.
 */
#include "english/exam/PaperReviewManager.h"

#include "english/exam/ExamFolders.h"
#include "english/exam/ExamStore.h"
#include "english/exam/MockExamManager.h"
#include "english/exam/SVKElisteningTestModelDataModel.h"
#include "english/request/SVKESDataController.h"
#include "foundation/files/SVFileMange.h"
#include "platform/runtime/storage/Files.h"

namespace english {

namespace fs = std::filesystem;

std::shared_ptr<PaperReviewManager> PaperReviewManager::create(int userId, int bookId, int chapterId, int doWorkId) {
  return std::make_shared<PaperReviewManager>(userId, bookId, chapterId, doWorkId);
}

PaperReviewManager::PaperReviewManager(int userId, int bookId, int chapterId, int doWorkId)
    : userId_(userId), bookId_(bookId), chapterId_(chapterId), doWorkId_(doWorkId) {}

// Without a base folder both paths stay empty. When only the creation of a directory fails, the
// paths are already set, so later reads and saves still try them.
bool PaperReviewManager::prepareFolders() {
  auto base = SVFileMange::getKelpaEnglish_FilePath();
  if (!base) return false;
  paperFolder_ = ExamFolders::paperFolder(*base, bookId_, chapterId_);
  answerFolder_ = ExamFolders::answerFolder(*base, userId_, doWorkId_);
  return rt::Files::createDirectories(paperFolder_).ok() && rt::Files::createDirectories(answerFolder_).ok();
}

std::optional<std::vector<ListeningQuestionGroup>> PaperReviewManager::readPaper() const {
  if (paperFolder_.empty()) return std::nullopt;
  return ExamStore::readPaper(paperFolder_);
}

rt::Json PaperReviewManager::readAnswers() const {
  if (answerFolder_.empty()) return rt::Json::array();
  return ExamStore::readAnswers(answerFolder_).value_or(rt::Json::array());
}

void PaperReviewManager::loadPaper(PaperCompletion completion) {
  // Stored before the request goes out, because a failure can be reported while httpRequestForType
  // is still running. A second call before the first has ended replaces the earlier completion,
  // which is then not called.
  completion_ = std::move(completion);
  if (!controller_) {
    controller_ = SVKESDataController::create();
    // weak_from_this gives an empty pointer unless a shared_ptr owns this object, so instances
    // have to come from create.
    controller_->setDelegate(weak_from_this());
  }
  // Without a network the controller has reported the failure already.
  controller_->httpRequestForType(16, {{"doWorkId", doWorkId_}, {"hasAnswer", "true"}}, kPaperTag);
}

std::string PaperReviewManager::audioLocation(const std::string& value) { return MockExamManager::audioLocation(value); }

std::optional<std::string> PaperReviewManager::fetchPicture(const std::string& url) {
  return MockExamManager::fetchPicture(url);
}

void PaperReviewManager::finish(const Outcome& outcome) {
  // Moved out and cleared before the call, so a repeated report finds nothing to call and the
  // completion may itself start another loadPaper.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(outcome);
}

void PaperReviewManager::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                            const RequestResult& result) {
  if (userInfo != kPaperTag) return;
  auto paper = result.objectAs<SVKElisteningTestModelDataModel>();
  // Returns before the saves, so a refusal leaves the kept files as they were.
  if (!paper) return finish({Outcome::Kind::Refused, {}});
  Outcome outcome{Outcome::Kind::Paper, {}};
  outcome.paper.answers = paper->listWorkAnswer->toArray();
  outcome.paper.groups = ListeningQuestionGroup::questionGroupsOfPaper(paper->listBookTemplate->toArray());
  // Kept before the pages show, so the next visit works offline.
  if (!answerFolder_.empty()) (void)ExamStore::saveAnswers(answerFolder_, outcome.paper.answers);
  // An empty group list is not saved, so it can't replace a paper archived earlier.
  if (!paperFolder_.empty() && !outcome.paper.groups.empty()) (void)ExamStore::savePaper(paperFolder_, outcome.paper.groups);
  finish(outcome);
}

void PaperReviewManager::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                            const std::optional<rt::Status>&) {
  // A failure that carries no tag counts as the paper's; one with another tag is ignored.
  if (!userInfo.is_null() && userInfo != kPaperTag) return;
  finish({Outcome::Kind::Failed, {}});
}

}  // namespace english
