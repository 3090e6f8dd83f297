#pragma once

// english::ReadAloudManager: the requests and files of one read-aloud
// homework, for its practice screen (which owns it): the paragraph (request
// type 12), the screen's folders under the module folder (reference audio
// kept between visits, recordings emptied at each opening), the reference
// audio prefetched in the background and fetched on demand.
//
// Only a 200 reply with a body is audio; a file is written whole or not at
// all. A paragraph that cannot be had is reported as a failure, so the
// screen can say so and be left. Main queue: loadParagraph reports once
// there; referenceAudio blocks its caller for at most kAudioTimeOutSeconds.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/readaloud/ReadAloudParagraphContent.h"
#include "english/readaloud/ReadAloudSubmission.h"
#include "english/readaloud/SVKESHHGWord.h"
#include "platform/runtime/core/Status.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVKESDataController;
namespace net {
class HttpRequest;
}

namespace english {

class ReadAloudManager : public SVRequestControllerDelegate, public std::enable_shared_from_this<ReadAloudManager> {
 public:
  static constexpr double kAudioTimeOutSeconds = 10;
  static constexpr std::size_t kMaxPrefetchedAudio = 100;
  static constexpr const char* kErrorDomain = "请求错误";
  static constexpr const char* kParagraphUserInfo = "paragraphDetail";
  static constexpr const char* kSubmissionUserInfo = "paragraphSubmission";
  static constexpr const char* kWordsUserInfo = "getwords";

  using ParagraphCompletion = std::function<void(const rt::Result<ReadAloudParagraphContent>& content)>;
  // The words of a work (request type 13); an empty list when the reply
  // holds none; a failure when no reply could be had.
  using WordsCompletion = std::function<void(const rt::Result<std::vector<SVKESHHGWord>>& words)>;
  using SubmissionCompletion = std::function<void(ReadAloudSubmission::Outcome outcome)>;

  static std::shared_ptr<ReadAloudManager> create(int userId, int homeworkId, int workId);
  ReadAloudManager(int userId, int homeworkId, int workId);

  // Makes the folders; answers whether the reference-audio folder was there.
  rt::Result<bool> prepareFolders();
  const std::filesystem::path& videoFilePath() const { return videoFilePath_; }
  const std::filesystem::path& oralFilePath() const { return oralFilePath_; }

  void loadParagraph(ParagraphCompletion completion);
  void loadWords(WordsCompletion completion);
  // Starts one download per distinct address of the names, for the first
  // kMaxPrefetchedAudio of them (a lesson's words or a text's sentences are a
  // few dozen; audio not prefetched is fetched when played); nothing is
  // reported.
  void prefetchReferenceAudio(const std::vector<std::string>& names);
  int downloadsRunning() const { return static_cast<int>(downloads_.size()); }
  // The audio of a name: its file when not empty, else a download (stored).
  std::optional<std::string> referenceAudio(const std::string& name);

  // Posts the best attempt's fields (request type 4); reports once, on the
  // main queue, whether the work was stored, refused or failed.
  void submitParagraph(const ReadAloudSubmission::Fields& fields, SubmissionCompletion completion);
  // Posts a word homework's form (request type 3); reported as the paragraph's.
  void submitWords(const ReadAloudSubmission::Fields& fields, SubmissionCompletion completion);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void submit(int type, const ReadAloudSubmission::Fields& fields, SubmissionCompletion completion);
  void finishParagraph(const rt::Result<ReadAloudParagraphContent>& content);
  void finishSubmission(ReadAloudSubmission::Outcome outcome);
  void finishWords(const rt::Result<std::vector<SVKESHHGWord>>& words);

  int userId_;
  int homeworkId_;
  int workId_;
  std::filesystem::path videoFilePath_;
  std::filesystem::path oralFilePath_;
  std::shared_ptr<SVKESDataController> controller_;
  ParagraphCompletion paragraphCompletion_;
  SubmissionCompletion submissionCompletion_;
  WordsCompletion wordsCompletion_;
  std::vector<std::shared_ptr<net::HttpRequest>> downloads_;
};

}  // namespace english
