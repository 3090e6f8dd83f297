/*
 * Moves exam data between memory and three stores: user defaults for prompt keys, a keyed archive
 * for a paper and a property list for answers. Papers pass through SVKESCSSortModel in both
 * directions, while answers stay JSON. The save functions for papers and answers create their
 * folder first and return the first failure as a status. Old paper folders are removed by
 * modification time.
 */
#include "english/exam/ExamStore.h"

#include <algorithm>

#include "english/exam/ExamFolders.h"
#include "english/exam/SVKESCSSortModel.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace fs = std::filesystem;

std::vector<std::string> ExamStore::promptList() {
  std::vector<std::string> keys;
  const rt::Json stored = rt::UserDefaults::standard().arrayForKey(kPromptListKey);
  // A missing or foreign value gives an empty list, which the exam manager takes as a sign to
  // fetch every prompt.
  if (!stored.is_array()) return keys;
  for (const auto& key : stored) {
    if (key.is_string()) keys.push_back(key.get<std::string>());
  }
  return keys;
}

void ExamStore::savePromptList(const std::vector<std::string>& keys) {
  rt::Json list = rt::Json::array();
  for (const auto& key : keys) list.push_back(key);
  auto& defaults = rt::UserDefaults::standard();
  defaults.setObject(kPromptListKey, list);
  defaults.synchronize();
}

std::optional<std::vector<ListeningQuestionGroup>> ExamStore::readPaper(const fs::path& paperFolder) {
  // Registered before the archive is opened, since its objects are read back as this class.
  SVKESCSSortModel::registerClass();
  auto objects = rt::KeyedUnarchiver::unarchiveObjectsWithFile(paperFolder / kPaperArchiveName, kPaperDataKey);
  if (!objects) return std::nullopt;
  std::vector<ListeningQuestionGroup> groups;
  for (const auto& object : *objects) {
    // An object of another class is dropped, so the result can be shorter than the archived list;
    // callers that address groups by position need to check the count.
    if (auto model = std::dynamic_pointer_cast<SVKESCSSortModel>(object)) groups.push_back(model->toGroup());
  }
  return groups;
}

rt::Status ExamStore::savePaper(const fs::path& paperFolder, const std::vector<ListeningQuestionGroup>& groups) {
  std::vector<std::shared_ptr<SVKESCSSortModel>> models;
  for (const auto& group : groups) models.push_back(SVKESCSSortModel::fromGroup(group));
  if (rt::Status made = rt::Files::createDirectories(paperFolder); !made.ok()) return made;
  return rt::KeyedArchiver::archiveRootObject(models, paperFolder / kPaperArchiveName, kPaperDataKey);
}

std::optional<rt::Json> ExamStore::readAnswers(const fs::path& answerFolder) {
  auto records = rt::PropertyList::readFile(answerFolder / kAnswerFileName);
  if (!records.ok() || !records.value().is_array()) return std::nullopt;
  return records.value();
}

rt::Status ExamStore::saveAnswers(const fs::path& answerFolder, const rt::Json& records) {
  rt::Json clean = rt::Json::array();
  if (records.is_array()) {
    for (const auto& record : records) {
      rt::Json kept = rt::Json::object();
      // A record that is no object is written as an empty one, so the records after it keep their
      // positions.
      if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it) {
          if (!it.value().is_null()) kept[it.key()] = it.value();
        }
      }
      clean.push_back(std::move(kept));
    }
  }
  if (rt::Status made = rt::Files::createDirectories(answerFolder); !made.ok()) return made;
  return rt::PropertyList::writeFile(answerFolder / kAnswerFileName, clean);
}

void ExamStore::prunePaperFolders(const fs::path& moduleFolder, const fs::path& keep, std::size_t limit) {
  // Paper folders are "paper/<book>/<chapter>": list the chapters of every book.
  const fs::path papers = ExamFolders::paperFolder(moduleFolder, 0, 0).parent_path().parent_path();
  std::vector<std::pair<fs::file_time_type, fs::path>> folders;
  std::error_code ec;
  for (const auto& book : fs::directory_iterator(papers, ec)) {
    if (!book.is_directory(ec)) continue;
    for (const auto& chapter : fs::directory_iterator(book.path(), ec)) {
      // The folder in use is left out of the candidates, so it survives whatever its time, even
      // with a limit of 0.
      if (!chapter.is_directory(ec) || chapter.path() == keep) continue;
      folders.emplace_back(fs::last_write_time(chapter.path(), ec), chapter.path());
    }
  }
  // `keep` counts as the newest.
  const std::size_t others = limit > 0 ? limit - 1 : 0;
  // With a limit of 3, two others may stay. Of five candidates sorted newest first, those at index
  // 2 to 4 are removed.
  if (folders.size() <= others) return;
  std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = others; i < folders.size(); ++i) fs::remove_all(folders[i].second, ec);
}
