#pragma once

// english::MockExamManager: the requests and files of one timed mock exam,
// for its screen (which owns it). It fetches the paper (request type 16,
// "hasAnswer" "ture"), restores it from the paper folder when archived,
// downloads the prompt audio once per device and the paper's audio once per
// paper folder (one key after another in the background, each stored before
// the screen hears of it), hands out the audio of a group or a question
// from its file or, failing that, from one bounded fetch, keeps the prompt
// list, saves the answers, the prompt list and the paper (ExamStore), and
// submits the answers (request type 5).
//
// Only a 200 reply with a body is audio. A reply that is not a paper of five
// groups is a failure, so the screen can say so and be left. Main queue:
// every report comes there, once; the fallback fetches block their caller
// for at most kAudioTimeOutSeconds.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/exam/ListeningQuestionGroup.h"
#include "platform/runtime/core/Status.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "request/get/SVKECSGetRequestQueue.h"

class SVKESDataController;

namespace english {

class MockExamManager : public SVRequestControllerDelegate,
                        public SVKECSGetRequestQueueDelegate,
                        public std::enable_shared_from_this<MockExamManager> {
 public:
  static constexpr double kAudioTimeOutSeconds = 10;
  static constexpr std::size_t kGroupCount = 5;
  static constexpr const char* kPaperTag = "paperdetail";
  static constexpr const char* kSubmissionTag = "listeningwork";
  static constexpr const char* kPaperErrorDomain = "试卷加载失败";
  static constexpr const char* kStartKey = "/startTest.mp3";
  static constexpr const char* kStartAnswerKey = "/startAnswer.mp3";
  static constexpr const char* kEndKey = "/endTest.mp3";
  // Where the fixed prompts lie on the file host.
  static constexpr const char* kPromptSourceFolder = "/UploadFile/mp3/shenzhen/";

  using PaperCompletion = std::function<void(const rt::Result<std::vector<ListeningQuestionGroup>>& groups)>;
  using PartArrived = std::function<void(const std::string& key)>;
  using SubmissionCompletion = std::function<void(bool accepted)>;

  static std::shared_ptr<MockExamManager> create(int userId, int bookId, int chapterId, int doWorkId);
  MockExamManager(int userId, int bookId, int chapterId, int doWorkId);
  ~MockExamManager() override;

  // Makes the prompt, paper and answer folders; false without a module folder.
  bool prepareFolders();
  const std::filesystem::path& promptFolder() const { return promptFolder_; }
  const std::filesystem::path& paperFolder() const { return paperFolder_; }
  const std::filesystem::path& answerFolder() const { return answerFolder_; }

  // The archived paper of the paper folder, if any.
  std::optional<std::vector<ListeningQuestionGroup>> readPaper() const;
  void loadPaper(PaperCompletion completion);

  // The prompt keys present, in arrival order (never the start-answering one).
  const std::vector<std::string>& promptList() const { return promptList_; }
  void removeStartAnswerFromPromptList();
  // The download list of the groups: the prompts first when the device has
  // none, then each group's missing audio. Each pair is (address, key).
  std::vector<std::pair<std::string, std::string>> downloadList(const std::vector<ListeningQuestionGroup>& groups) const;
  // Reads the stored prompt list and starts the downloads. `arrived` hears
  // each stored key; `ended` hears the end of the whole load (at once when
  // nothing was missing).
  void startDownloads(const std::vector<ListeningQuestionGroup>& groups, PartArrived arrived, std::function<void()> ended);
  bool downloading() const { return queue_ != nullptr; }

  // Audio by file, else one fetch of its location (stored when it comes).
  std::optional<std::string> promptAudio(const std::string& key) const;
  std::optional<std::string> groupAudio(int group, const std::string& attachment);
  std::optional<std::string> questionAudio(int group, int question, const rt::Json& audioValue);
  // The bytes of a picture at a full address, for a 200 reply only.
  static std::optional<std::string> fetchPicture(const std::string& url);
  // The address of an audio value (full, an upload path, or a bare name).
  static std::string audioLocation(const std::string& value);

  std::filesystem::path recordingPath(int group, int question) const;

  // Writes the prompt list, the answers and, when asked, the paper.
  void save(const rt::Json& records, const std::vector<ListeningQuestionGroup>* paper);
  void submit(const std::string& body, SubmissionCompletion completion);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void loadPartFinished(const std::optional<std::string>& data, const std::string& key) override;
  void loadQueueFinished(const std::vector<std::string>& dataArray) override;

 private:
  std::shared_ptr<SVKESDataController> controller();
  void finishPaper(const rt::Result<std::vector<ListeningQuestionGroup>>& groups);
  void finishSubmission(bool accepted);

  int userId_;
  int bookId_;
  int chapterId_;
  int doWorkId_;
  std::filesystem::path moduleFolder_;
  std::filesystem::path promptFolder_;
  std::filesystem::path paperFolder_;
  std::filesystem::path answerFolder_;
  std::vector<std::string> promptList_;
  std::shared_ptr<SVKESDataController> controller_;
  std::shared_ptr<SVKECSGetRequestQueue> queue_;
  PaperCompletion paperCompletion_;
  SubmissionCompletion submissionCompletion_;
  PartArrived arrived_;
  std::function<void()> ended_;
};

}  // namespace english
