/*
 * Runs the data side of a mock exam: it fetches the paper, downloads prompts and audio, serves the
 * bytes for playback, and saves and submits the answers. Call prepareFolders first, because the
 * file paths used later come from it. Paper and submission share one controller and are told apart
 * by the tag each request carries. Downloads go through a queue that reports each part and then
 * its end; audio that did not arrive that way is fetched when it is asked for. Each completion is
 * moved out of its member before it is called, so it runs once and may start a new request.
 */
#include "english/exam/MockExamManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "english/exam/ExamFolders.h"
#include "english/exam/ExamStore.h"
#include "english/exam/SVKElisteningTestModelDataModel.h"
#include "english/readaloud/ReadAloudSettings.h"
#include "english/request/SVKESDataController.h"
#include "foundation/files/SVFileMange.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/BlockingHttpGet.h"

namespace english {

namespace fs = std::filesystem;

namespace {

// The prompt files: where each lies on the file host, and its key.
constexpr std::pair<const char*, const char*> kPromptSources[] = {
    {"startexam.mp3", MockExamManager::kStartKey}, {"ksdt.mp3", MockExamManager::kStartAnswerKey},
    {"L1.mp3", "/L1.mp3"}, {"L2.mp3", "/L2.mp3"}, {"L3.mp3", "/L3.mp3"}, {"L4.mp3", "/L4.mp3"},
    {"L5.mp3", "/L5.mp3"}, {"examend.mp3", MockExamManager::kEndKey}};

std::string promptAddress(const char* source) {
  return MockExamManager::audioLocation(std::string(MockExamManager::kPromptSourceFolder) + source);
}

// An empty file counts as absent, so that the audio getters fetch it again instead of handing out
// nothing to play.
std::optional<std::string> readNonEmpty(const fs::path& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

bool writeWhole(const fs::path& path, const std::string& bytes) {
  // fileOfKey gives an empty path for a key it refuses; such data is not written.
  if (path.empty()) return false;
  return rt::Files::createDirectories(path.parent_path()).ok() && rt::Files::writeAtomically(path, bytes).ok();
}

std::optional<std::string> fetch(const std::string& url) {
  BlockingHttpReply reply = BlockingHttpGet::get(url, MockExamManager::kAudioTimeOutSeconds);
  // Any other status is a failure even with a body, so that the text of an error reply is not
  // stored as audio.
  if (!reply.arrived || reply.status != 200 || reply.body.empty()) return std::nullopt;
  return std::move(reply.body);
}

// Applies the same rule as readNonEmpty without reading the file: an empty one is listed for
// download again.
bool fileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

}  // namespace

std::shared_ptr<MockExamManager> MockExamManager::create(int userId, int bookId, int chapterId, int doWorkId) {
  return std::make_shared<MockExamManager>(userId, bookId, chapterId, doWorkId);
}

MockExamManager::MockExamManager(int userId, int bookId, int chapterId, int doWorkId)
    : userId_(userId), bookId_(bookId), chapterId_(chapterId), doWorkId_(doWorkId) {}

MockExamManager::~MockExamManager() {
  // A queue that is still held elsewhere then has no delegate here to report to.
  if (queue_) queue_->setDelegate({});
}

bool MockExamManager::prepareFolders() {
  auto base = SVFileMange::getKelpaEnglish_FilePath();
  if (!base) return false;
  moduleFolder_ = *base;
  promptFolder_ = ExamFolders::promptFolder(moduleFolder_);
  paperFolder_ = ExamFolders::paperFolder(moduleFolder_, bookId_, chapterId_);
  answerFolder_ = ExamFolders::answerFolder(moduleFolder_, userId_, doWorkId_);
  // Both folders must exist before the paper folder's time is set and before recordings and
  // answers are written.
  if (!rt::Files::createDirectories(paperFolder_).ok() || !rt::Files::createDirectories(answerFolder_).ok()) {
    return false;
  }
  std::error_code ec;
  // The paper in use is the most recent: touching it keeps it among the kept.
  fs::last_write_time(paperFolder_, fs::file_time_type::clock::now(), ec);
  // Runs after the touch and names the current folder as the one to keep, so making room cannot
  // remove the paper about to be used.
  ExamStore::prunePaperFolders(moduleFolder_, paperFolder_);
  return true;
}

std::string MockExamManager::audioLocation(const std::string& value) {
  return ExamFolders::audioLocation(value, ReadAloudSettings::fileBaseURL(), ReadAloudSettings::audioBaseURL());
}

std::optional<std::vector<ListeningQuestionGroup>> MockExamManager::readPaper() const {
  auto groups = ExamStore::readPaper(paperFolder_);
  // An archive with another number of groups reads as no paper at all, the same count that a
  // fetched paper has to meet.
  if (groups && groups->size() != kGroupCount) return std::nullopt;
  return groups;
}

std::shared_ptr<SVKESDataController> MockExamManager::controller() {
  // Made on first use and not in the constructor, where weak_from_this would still be empty and
  // the delegate would be lost.
  if (!controller_) {
    controller_ = SVKESDataController::create();
    controller_->setDelegate(weak_from_this());
  }
  return controller_;
}

void MockExamManager::loadPaper(PaperCompletion completion) {
  // Stored before the request goes out, because a failure can be reported from inside the call. A
  // second load replaces a completion that is still waiting.
  paperCompletion_ = std::move(completion);
  // Without a network the controller has reported the failure already.
  controller()->httpRequestForType(16, {{"doWorkId", doWorkId_}, {"hasAnswer", "ture"}}, kPaperTag);
}

void MockExamManager::finishPaper(const rt::Result<std::vector<ListeningQuestionGroup>>& groups) {
  // With nothing waiting, the result is dropped, so a second report for the same load has no
  // effect.
  auto completion = std::move(paperCompletion_);
  paperCompletion_ = nullptr;
  if (completion) completion(groups);
}

void MockExamManager::submit(const std::string& body, SubmissionCompletion completion) {
  // Set before posting, so that a reply or failure arriving at once finds it.
  submissionCompletion_ = std::move(completion);
  controller()->postRequestbody(body, 5, kSubmissionTag);
}

void MockExamManager::finishSubmission(bool accepted) {
  auto completion = std::move(submissionCompletion_);
  submissionCompletion_ = nullptr;
  if (completion) completion(accepted);
}

void MockExamManager::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                         const RequestResult& result) {
  // Any reply that reaches this method under the submission tag counts as accepted; its content is
  // not looked at.
  if (userInfo == kSubmissionTag) return finishSubmission(true);
  if (userInfo != kPaperTag) return;
  auto paper = result.objectAs<SVKElisteningTestModelDataModel>();
  // A refusal comes as the plain reply: not a paper.
  if (!paper) {
    const std::string msg = result.isDictionary() ? rt::stringValue(rt::valueForKey(result.dictionary(), "msg")) : "";
    // Code 2 marks a refusal and carries the server's message as its domain when there is one.
    // Code 3 is a paper with the wrong number of groups, and code 1 a failure that came without an
    // error of its own.
    return finishPaper(rt::Status::Error(msg.empty() ? kPaperErrorDomain : msg, 2, ""));
  }
  auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper->toDictionary());
  // The timed flow has exactly one group per part.
  if (groups.size() != kGroupCount) return finishPaper(rt::Status::Error(kPaperErrorDomain, 3, ""));
  finishPaper(std::move(groups));
}

void MockExamManager::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                         const std::optional<rt::Status>& error) {
  if (userInfo == kSubmissionTag) return finishSubmission(false);
  // A failure without a tag is taken as the paper's; a submission fails only under its own tag.
  if (!userInfo.is_null() && userInfo != kPaperTag) return;
  finishPaper(error && !error->ok() ? *error : rt::Status::Error(kPaperErrorDomain, 1, ""));
}

void MockExamManager::removeStartAnswerFromPromptList() {
  // loadPartFinished does not add this key, so there is something to erase just when the stored
  // list already held it.
  auto it = std::find(promptList_.begin(), promptList_.end(), kStartAnswerKey);
  if (it != promptList_.end()) promptList_.erase(it);
}

std::vector<std::pair<std::string, std::string>> MockExamManager::downloadList(
    const std::vector<ListeningQuestionGroup>& groups) const {
  std::vector<std::pair<std::string, std::string>> list;
  // An empty prompt list means that all prompts are wanted; startDownloads clears the list to ask
  // for this.
  const bool withPrompts = promptList_.empty();
  if (withPrompts) {
    list.emplace_back(promptAddress(kPromptSources[0].first), kPromptSources[0].second);
    list.emplace_back(promptAddress(kPromptSources[1].first), kPromptSources[1].second);
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const int group = static_cast<int>(g);
    // Entries 2 to 6 of the table are the five part prompts, so group 0 takes entry 2, "/L1.mp3".
    // The bound keeps a sixth group from taking entry 7, the end prompt. Each part prompt is
    // listed ahead of its group's audio, in the order the exam plays them.
    if (withPrompts && g < 5) list.emplace_back(promptAddress(kPromptSources[2 + g].first), kPromptSources[2 + g].second);
    const auto& attachment = groups[g].attachment;
    const std::string groupKey = ExamFolders::groupAudioKey(bookId_, chapterId_, group);
    if (!attachment.empty() && !fileExists(ExamFolders::fileOfKey(moduleFolder_, groupKey))) {
      list.emplace_back(audioLocation(attachment), groupKey);
    }
    const auto& questions = groups[g].questionArray;
    for (std::size_t j = 0; j < questions.size(); ++j) {
      const std::string key = ExamFolders::questionAudioKey(bookId_, chapterId_, group, static_cast<int>(j));
      // Audio already on the device is skipped, so a run that was broken off continues with what
      // is still absent.
      if (fileExists(ExamFolders::fileOfKey(moduleFolder_, key))) continue;
      const rt::Json& audio = rt::valueForKey(questions[j], "audio");
      const std::string value = audio.is_null() ? std::string() : rt::stringValue(audio);
      if (value.empty()) continue;
      list.emplace_back(audioLocation(value), key);
    }
  }
  if (withPrompts) list.emplace_back(promptAddress(kPromptSources[7].first), kPromptSources[7].second);
  return list;
}

void MockExamManager::startDownloads(const std::vector<ListeningQuestionGroup>& groups, PartArrived arrived,
                                     std::function<void()> ended) {
  promptList_ = ExamStore::promptList();
  // A list short of a prompt, or prompts whose files are gone (another user
  // of the device, a cleaned folder), has every prompt fetched again.
  bool complete = promptList_.size() == std::size(kPromptSources) - 1 &&
                  fileExists(ExamFolders::fileOfKey(moduleFolder_, kStartAnswerKey));
  // The table has eight prompts but the stored list seven, since the start-answer key is left out
  // of it. That is why the count is compared with one less and that file is checked by itself. One
  // absent file is enough to clear the list.
  for (const auto& key : promptList_) complete = complete && fileExists(ExamFolders::fileOfKey(moduleFolder_, key));
  if (!complete) promptList_.clear();
  arrived_ = std::move(arrived);
  const auto list = downloadList(groups);
  // Detached before it is replaced, so that late parts of an earlier run do not reach the new
  // callbacks.
  if (queue_) queue_->setDelegate({});
  queue_ = nullptr;
  if (list.empty()) {
    // Posted to the main queue instead of called here, so the caller has returned from
    // startDownloads before it hears of the end, as with a real download.
    if (ended) rt::mainQueue()->async(std::move(ended));
    return;
  }
  queue_ = SVKECSGetRequestQueue::create();
  queue_->setDelegate(std::static_pointer_cast<SVKECSGetRequestQueueDelegate>(shared_from_this()));
  queue_->setLoadPartFinishSelector(&SVKECSGetRequestQueueDelegate::loadPartFinished);
  queue_->setLoadQueueFinishSelector(&SVKECSGetRequestQueueDelegate::loadQueueFinished);
  // Set before loading starts, so the end cannot arrive without its callback.
  ended_ = std::move(ended);
  for (const auto& [url, key] : list) queue_->setURLString(url, key);
  queue_->startAsyncLoading();
}

void MockExamManager::loadPartFinished(const std::optional<std::string>& data, const std::string& key) {
  if (!data || data->empty()) return;
  // Written before the key is listed or announced, so that a listener can read the file at once. A
  // part that is empty or cannot be written is not announced; a prompt lost this way leaves the
  // list short, and the next run fetches all prompts again.
  if (!writeWhole(ExamFolders::fileOfKey(moduleFolder_, key), *data)) return;
  if (ExamFolders::isPromptKey(key) && key != kStartAnswerKey &&
      std::find(promptList_.begin(), promptList_.end(), key) == promptList_.end()) {
    promptList_.push_back(key);
  }
  if (arrived_) arrived_(key);
}

void MockExamManager::loadQueueFinished(const std::vector<std::string>&) {
  // Cleared before the callback, which may start another run and set a new queue.
  queue_ = nullptr;
  auto ended = std::move(ended_);
  ended_ = nullptr;
  if (ended) ended();
}

std::optional<std::string> MockExamManager::promptAudio(const std::string& key) const {
  // Reads the disk only: a prompt that was not downloaded gives nothing and is not fetched here.
  return readNonEmpty(ExamFolders::fileOfKey(moduleFolder_, key));
}

std::optional<std::string> MockExamManager::groupAudio(int group, const std::string& attachment) {
  const auto file = ExamFolders::fileOfKey(moduleFolder_, ExamFolders::groupAudioKey(bookId_, chapterId_, group));
  // The file comes first; the network is tried only without it, and the caller waits for that
  // fetch. The bytes are returned even if writing them fails, and then the next call fetches
  // again.
  if (auto bytes = readNonEmpty(file)) return bytes;
  if (attachment.empty()) return std::nullopt;
  auto bytes = fetch(audioLocation(attachment));
  if (bytes) writeWhole(file, *bytes);
  return bytes;
}

std::optional<std::string> MockExamManager::questionAudio(int group, int question, const rt::Json& audioValue) {
  const auto file =
      ExamFolders::fileOfKey(moduleFolder_, ExamFolders::questionAudioKey(bookId_, chapterId_, group, question));
  // Works as groupAudio does, with the question's own audio value as the source; a null or empty
  // value means there is nothing to fetch.
  if (auto bytes = readNonEmpty(file)) return bytes;
  const std::string value = audioValue.is_null() ? std::string() : rt::stringValue(audioValue);
  if (value.empty()) return std::nullopt;
  auto bytes = fetch(audioLocation(value));
  if (bytes) writeWhole(file, *bytes);
  return bytes;
}

std::optional<std::string> MockExamManager::fetchPicture(const std::string& url) {
  if (url.empty()) return std::nullopt;
  // Not written to disk, so each call loads the picture anew; keeping the bytes is up to the
  // caller.
  return fetch(url);
}

fs::path MockExamManager::recordingPath(int group, int question) const {
  // Group 2, question 3 gives "2_3.mp3", the form that ExamAnswerSheet::recordingOf takes apart
  // again.
  return answerFolder_ / ExamFolders::recordingName(group, question);
}

void MockExamManager::save(const rt::Json& records, const std::vector<ListeningQuestionGroup>* paper) {
  // Saved as it stands, even after a partial download: the next startDownloads sees the short list
  // and fetches the prompts again.
  ExamStore::savePromptList(promptList_);
  (void)ExamStore::saveAnswers(answerFolder_, records);
  // Without a paper, the archive already in the folder stays as it is.
  if (paper) (void)ExamStore::savePaper(paperFolder_, *paper);
}

}  // namespace english
