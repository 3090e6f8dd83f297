#pragma once

// ExamStore: what a mock exam keeps on the device, read back by later exams
// and by the review. The prompt list lives once per device in the user
// defaults ("saveTestBasicAudioList"); a paper's groups in its paper folder
// as a keyed archive ("savePeper.archiver", root key "paperData", a list of
// SVKESCSSortModel); a pupil's completed answer records in the answer folder
// as a property list ("answer.plist"). Every file is written whole
// (atomically); a key whose value is null is left out of the answers, which
// have no form for it. Reading a missing or damaged file gives nothing.
// Stateless; any thread, one writer per folder at a time.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "english/exam/ListeningQuestionGroup.h"
#include "platform/runtime/core/Status.h"

class ExamStore {
 public:
  static constexpr const char* kPromptListKey = "saveTestBasicAudioList";
  static constexpr const char* kPaperArchiveName = "savePeper.archiver";
  static constexpr const char* kPaperDataKey = "paperData";
  static constexpr const char* kAnswerFileName = "answer.plist";

  // The prompt keys on the device, in the order they arrived.
  static std::vector<std::string> promptList();
  static void savePromptList(const std::vector<std::string>& keys);

  static std::optional<std::vector<ListeningQuestionGroup>> readPaper(const std::filesystem::path& paperFolder);
  static rt::Status savePaper(const std::filesystem::path& paperFolder, const std::vector<ListeningQuestionGroup>& groups);

  static std::optional<rt::Json> readAnswers(const std::filesystem::path& answerFolder);
  static rt::Status saveAnswers(const std::filesystem::path& answerFolder, const rt::Json& records);
};
