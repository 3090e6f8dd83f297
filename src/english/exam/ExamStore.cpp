#include "english/exam/ExamStore.h"

#include "english/exam/SVKESCSSortModel.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace fs = std::filesystem;

std::vector<std::string> ExamStore::promptList() {
  std::vector<std::string> keys;
  const rt::Json stored = rt::UserDefaults::standard().arrayForKey(kPromptListKey);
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
  SVKESCSSortModel::registerClass();
  auto objects = rt::KeyedUnarchiver::unarchiveObjectsWithFile(paperFolder / kPaperArchiveName, kPaperDataKey);
  if (!objects) return std::nullopt;
  std::vector<ListeningQuestionGroup> groups;
  for (const auto& object : *objects) {
    if (auto model = std::dynamic_pointer_cast<SVKESCSSortModel>(object)) groups.push_back(model->toGroup());
  }
  return groups;
}

rt::Status ExamStore::savePaper(const fs::path& paperFolder, const std::vector<ListeningQuestionGroup>& groups) {
  std::vector<std::shared_ptr<SVKESCSSortModel>> models;
  for (const auto& group : groups) models.push_back(SVKESCSSortModel::fromGroup(group));
  std::error_code ec;
  fs::create_directories(paperFolder, ec);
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
      if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it) {
          if (!it.value().is_null()) kept[it.key()] = it.value();
        }
      }
      clean.push_back(std::move(kept));
    }
  }
  std::error_code ec;
  fs::create_directories(answerFolder, ec);
  return rt::PropertyList::writeFile(answerFolder / kAnswerFileName, clean);
}
