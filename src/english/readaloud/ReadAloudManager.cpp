/*
 * Carries a homework's requests and audio files between the practice screen, the server and the
 * disk. Requests go out through one controller, made on first use, each tagged with a user-info
 * string; the two delegate callbacks read that tag and pass the result to the matching finish
 * method, which calls the stored completion. There is one completion slot per kind of request, so
 * a second request of a kind replaces the first one's completion. prepareFolders has to run before
 * the audio methods, since the folder paths are empty until then.
 */
#include "english/readaloud/ReadAloudManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "english/model/EnglishReplyModels.h"
#include "english/request/SVKESDataController.h"
#include "foundation/files/SVFileMange.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/storage/Files.h"
#include "request/get/BlockingHttpGet.h"

namespace english {

namespace {

// A reader never sees half a file: written beside it, then renamed over it.
bool writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  return rt::Files::createDirectories(path.parent_path()).ok() && rt::Files::writeAtomically(path, bytes).ok();
}

// An empty file counts as missing, so the caller downloads the audio again instead of playing
// nothing.
std::optional<std::string> readNonEmpty(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::shared_ptr<ReadAloudManager> ReadAloudManager::create(int userId, int homeworkId, int workId) {
  // The object must be held by a shared_ptr: weak_from_this would otherwise give the controller
  // and the downloads an empty pointer.
  return std::make_shared<ReadAloudManager>(userId, homeworkId, workId);
}

ReadAloudManager::ReadAloudManager(int userId, int homeworkId, int workId)
    : userId_(userId), homeworkId_(homeworkId), workId_(workId) {}

rt::Result<bool> ReadAloudManager::prepareFolders() {
  auto base = SVFileMange::getKelpaEnglish_FilePath();
  if (!base) return rt::Status::Error(kErrorDomain, 1, "the module folder cannot be made");
  videoFilePath_ = ReadAloudParagraphContent::videoFilePath(*base, userId_, homeworkId_);
  oralFilePath_ = ReadAloudParagraphContent::oralFilePath(*base, userId_, homeworkId_, workId_);
  std::error_code ec;
  // Asked before the folder is made, since afterwards the answer would be true on a first visit
  // too.
  const bool existed = std::filesystem::is_directory(videoFilePath_, ec);
  const bool videoMade = rt::Files::createDirectories(videoFilePath_).ok();
  // Recordings of an earlier visit go, while the reference audio stays. An error here is not
  // reported by itself; only failing to make the folder is.
  std::filesystem::remove_all(oralFilePath_, ec);
  if (!videoMade || !rt::Files::createDirectories(oralFilePath_).ok())
    return rt::Status::Error(kErrorDomain, 1, "the recordings folder cannot be made");
  return existed;
}

void ReadAloudManager::loadParagraph(ParagraphCompletion completion) {
  // Stored before the request is sent, because a failure can be reported before the call below
  // returns.
  paragraphCompletion_ = std::move(completion);
  if (!controller_) {
    controller_ = SVKESDataController::create();
    // The manager owns the controller, so it hands over a weak pointer to itself to avoid an
    // ownership cycle.
    controller_->setDelegate(weak_from_this());
  }
  // Without a network the controller has reported the failure already.
  controller_->httpRequestForType(12, {{"detid", homeworkId_}}, kParagraphUserInfo);
}

void ReadAloudManager::loadWords(WordsCompletion completion) {
  wordsCompletion_ = std::move(completion);
  if (!controller_) {
    controller_ = SVKESDataController::create();
    controller_->setDelegate(weak_from_this());
  }
  // Words are asked for by the work's id, the paragraph by the homework's id.
  controller_->httpRequestForType(13, {{"workId", workId_}}, kWordsUserInfo);
}

void ReadAloudManager::finishWords(const rt::Result<std::vector<SVKESHHGWord>>& words) {
  // The slot is emptied before the call, so the completion may start another load without its new
  // completion being wiped, and a repeated report finds nothing to call.
  auto completion = std::move(wordsCompletion_);
  wordsCompletion_ = nullptr;
  if (completion) completion(words);
}

void ReadAloudManager::submitParagraph(const ReadAloudSubmission::Fields& fields, SubmissionCompletion completion) {
  submit(4, fields, std::move(completion));
}

void ReadAloudManager::submitWords(const ReadAloudSubmission::Fields& fields, SubmissionCompletion completion) {
  submit(3, fields, std::move(completion));
}

void ReadAloudManager::submit(int type, const ReadAloudSubmission::Fields& fields, SubmissionCompletion completion) {
  // Paragraph and word submissions share this slot and one tag, so only one submission can be
  // awaited at a time.
  submissionCompletion_ = std::move(completion);
  if (!controller_) {
    controller_ = SVKESDataController::create();
    controller_->setDelegate(weak_from_this());
  }
  rt::Json body = rt::Json::object();
  // The fields become one flat JSON object; should a key occur twice, the last value stands.
  for (const auto& [key, value] : fields) body[key] = value;
  controller_->postRequestbody(body.dump(), type, kSubmissionUserInfo);
}

void ReadAloudManager::finishSubmission(ReadAloudSubmission::Outcome outcome) {
  auto completion = std::move(submissionCompletion_);
  submissionCompletion_ = nullptr;
  if (completion) completion(outcome);
}

void ReadAloudManager::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                          const RequestResult& result) {
  // The outcome is read from the reply's own content, so an answered request can still end as
  // refused or failed.
  if (userInfo == kSubmissionUserInfo) return finishSubmission(ReadAloudSubmission::outcomeOf(result.dictionary().dump()));
  if (userInfo == kWordsUserInfo) {
    if (result.isError()) return finishWords(result.error());
    auto words = result.objectAs<SVKEReadingDetailModelDataModels>();
    // A reply without the expected model gives an empty word list, whereas a paragraph without its
    // model is reported as a failure below.
    return finishWords(words ? SVKESHHGWord::wordsFromReply(words->toArray()) : std::vector<SVKESHHGWord>{});
  }
  if (userInfo != kParagraphUserInfo) return;
  auto model = result.objectAs<SVKEReadingParagraphModelDataModel>();
  if (!model) return finishParagraph(rt::Status::Error(kErrorDomain, 2, kErrorDomain));
  // Unset fields are absent from this dictionary, so a reply lacking text or audio names gives
  // empty lists, not an error.
  finishParagraph(ReadAloudParagraphContent::fromReply(model->toDictionary()));
}

void ReadAloudManager::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                          const std::optional<rt::Status>& error) {
  if (userInfo == kSubmissionUserInfo) return finishSubmission(ReadAloudSubmission::Outcome::Failed);
  if (userInfo == kWordsUserInfo) {
    // A missing or ok status is replaced by an error of its own, so the completion never receives
    // a failure that looks like success.
    return finishWords(error && !error->ok() ? *error : rt::Status::Error(kErrorDomain, 3, kErrorDomain));
  }
  // A failure without user info is taken as the paragraph's, so a waiting screen still hears of
  // it; other unknown tags are ignored.
  if (!userInfo.is_null() && userInfo != kParagraphUserInfo) return;
  finishParagraph(error && !error->ok() ? *error : rt::Status::Error(kErrorDomain, 3, kErrorDomain));
}

void ReadAloudManager::finishParagraph(const rt::Result<ReadAloudParagraphContent>& content) {
  auto completion = std::move(paragraphCompletion_);
  paragraphCompletion_ = nullptr;
  if (completion) completion(content);
}

void ReadAloudManager::prefetchReferenceAudio(const std::vector<std::string>& names) {
  // The names come from a reply and every download starts at once: each
  // address once, and no more than kMaxPrefetchedAudio of them.
  std::vector<std::string> urls;
  for (const auto& name : names) {
    // Duplicates are looked for after conversion, since a short name and a full address can mean
    // the same file. They are skipped before the limit is tested and so use up none of it.
    std::string url = ReadAloudParagraphContent::validateVideoFile(name);
    if (std::find(urls.begin(), urls.end(), url) != urls.end()) continue;
    if (urls.size() == kMaxPrefetchedAudio) break;
    urls.push_back(std::move(url));
  }
  for (const auto& url : urls) {
    const auto file = ReadAloudParagraphContent::localFileOf(videoFilePath_, url);
    auto request = net::HttpRequest::requestWithURL(url);
    request->setTimeOutSeconds(kAudioTimeOutSeconds);
    // The manager holds the request and the request holds this block; a strong pointer here would
    // keep all of them alive.
    std::weak_ptr<ReadAloudManager> weak = weak_from_this();
    auto done = [weak, file](net::HttpRequest& finished, bool ok) {
      auto self = weak.lock();
      if (ok && finished.responseStatusCode() == 200 && !finished.responseData().empty()) {
        // The path was captured by value, so finished audio is still stored when the screen and
        // its manager are gone.
        writeWhole(file, finished.responseData());
      }
      if (!self) return;
      std::erase_if(self->downloads_, [&](const auto& r) { return r.get() == &finished; });
    };
    request->setCompletionBlock([done](net::HttpRequest& r) { done(r, true); });
    request->setFailedBlock([done](net::HttpRequest& r) { done(r, false); });
    // Listed before it starts, so that its end, however early, finds an entry to remove.
    downloads_.push_back(request);
    request->startAsynchronous();
  }
}

std::optional<std::string> ReadAloudManager::referenceAudio(const std::string& name) {
  const std::string url = ReadAloudParagraphContent::validateVideoFile(name);
  const auto file = ReadAloudParagraphContent::localFileOf(videoFilePath_, url);
  // A stored file spares the blocking download below, which is what prefetching is for.
  if (auto bytes = readNonEmpty(file)) return bytes;
  BlockingHttpReply reply = BlockingHttpGet::get(url, kAudioTimeOutSeconds);
  if (!reply.arrived || reply.status != 200 || reply.body.empty()) return std::nullopt;
  // The result is ignored on purpose of playback: audio that cannot be stored is still returned
  // and is downloaded again next time.
  writeWhole(file, reply.body);
  return std::move(reply.body);
}

}  // namespace english
