#pragma once

// The property the English reply fuzzer checks, shared with the test that
// replays its corpus: the English module's replies, read as its managers read
// them. The first byte picks the reply; the rest is the body:
//   0  a page of the pupil's homework (types 10, 11: read-aloud; 14, 15: mock
//      exams, by the byte's next bits), through the module's reply check
//      into rows, applied as a first page and then as the next: every row
//      lands in exactly one group (of rows with the same assignment keys) and
//      gets one display state;
//   1  a paragraph (12): every sentence of its paragraphs is read, without
//      leading blanks, each masked as recitation shows it;
//   2  the words of a work (13): one word per dictionary of the list, with
//      picture addresses that carry no character an address may not;
//   3  the reply to a read-aloud submission: accepted only for "ret" 0 and
//      "data" 1 in a JSON object;
//   4  an evaluation result text: one entry {word, score} per evaluated word
//      and per reference word not evaluated, and a word score within 0..100;
//   5  a mock-exam paper (16), read as the exam and the review read it: both
//      give the same question groups, which the paper folder keeps, and the
//      review's answers, which the answer folder keeps (read back the same).
// A body the bounded JSON reader refuses is never read into a model. Nothing
// may crash or throw. Answers false on a broken property.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "english/exam/ExamStore.h"
#include "english/exam/ListeningQuestionGroup.h"
#include "english/exam/SVKElisteningTestModelDataModel.h"
#include "english/homework/HomeworkPagedList.h"
#include "english/model/EnglishReplyModels.h"
#include "english/readaloud/ReadAloudParagraphContent.h"
#include "english/readaloud/ReadAloudSubmission.h"
#include "english/readaloud/SVKESHHGJSONParse.h"
#include "english/readaloud/SVKESHHGWord.h"
#include "english/readaloud/WordReadAloudScoring.h"
#include "english/request/SVKERequestDataAn.h"
#include "english/request/SVKESDataController.h"
#include "platform/runtime/values/JsonValue.h"

namespace english_fuzz {

// The reply as the module's data controller hands it on; `refused` is set
// when the bounded JSON reader refused the body and yet something was read.
inline RequestResult analyse(std::int32_t type, std::string_view body, bool& refused) {
  RequestResult read = SVRequestDataAn::dataAnalysisWithClass(SVKESDataController::theModelClassOfType(type), type,
                                                              body, SVKERequestDataAn::analyserClass());
  refused = !rt::readJson(body).ok() && (read.isObject() || read.isDictionary());
  return read;
}

inline std::size_t rowsIn(const rt::Json& groups) {
  std::size_t rows = 0;
  for (const auto& group : groups) rows += group.size();
  return rows;
}

inline bool readHomeworkPage(unsigned pick, std::string_view body) {
  constexpr std::int32_t kTypes[] = {10, 11, 14, 15};
  const std::int32_t type = kTypes[pick % 4];
  const auto kind = type < 14 ? HomeworkPagedList::Kind::Reading : HomeworkPagedList::Kind::MockExam;
  const std::string secondKey = kind == HomeworkPagedList::Kind::Reading ? "addTime" : "beginTime";
  bool refused = false;
  const RequestResult read = analyse(type, body, refused);
  auto list = read.objectAs<SVModels>();
  if (!list || refused) return !refused;
  const rt::Json rows = list->toArray();
  HomeworkPagedList paged(kind);
  const auto tab = HomeworkTab::InTime;
  if (!paged.applyRows(paged.firstPage(tab), rows)) return false;
  const std::size_t states = [&] {
    return kind == HomeworkPagedList::Kind::Reading ? paged.homeworkArray(tab).size() : paged.testArray(tab).size();
  }();
  if (rowsIn(paged.groups(tab)) != rows.size() || states != rows.size()) return false;
  for (const auto& group : paged.groups(tab)) {
    if (group.empty()) return false;
    for (const auto& row : group) {
      if (rt::valueForKey(row, "endTime") != rt::valueForKey(group[0], "endTime") ||
          rt::valueForKey(row, secondKey) != rt::valueForKey(group[0], secondKey)) {
        return false;
      }
    }
  }
  // The same rows again as the next page: appended, the last group extended
  // when the page's first group belongs to it.
  if (auto next = paged.nextPage(tab)) {
    if (!paged.applyRows(*next, rows)) return false;
    if (rowsIn(paged.groups(tab)) != 2 * rows.size()) return false;
  }
  for (const auto& row : rows) paged.toggleShow(tab, paged.rowId(row));
  return true;
}

inline bool readParagraph(std::string_view body) {
  bool refused = false;
  const RequestResult read = analyse(12, body, refused);
  auto model = read.objectAs<SVKEReadingParagraphModelDataModel>();
  if (!model || refused) return !refused;
  const auto content = ReadAloudParagraphContent::fromReply(model->toDictionary());
  std::size_t sentences = 0;
  for (const auto& paragraph : content.contentArray) sentences += paragraph.size();
  if (sentences != content.sentenceArray.size() || content.paragraghArray.size() != content.contentArray.size()) {
    return false;
  }
  for (const auto& sentence : content.sentenceArray) {
    if (!sentence.empty() &&
        (sentence[0] == ' ' || sentence[0] == '\t' || sentence[0] == '\r' || sentence[0] == '\n')) {
      return false;
    }
    (void)ReadAloudParagraphContent::maskedSentence(sentence);
  }
  for (const auto& name : content.videoArray) (void)ReadAloudParagraphContent::validateVideoFile(name);
  return true;
}

inline bool readWords(std::string_view body) {
  bool refused = false;
  const RequestResult read = analyse(13, body, refused);
  auto list = read.objectAs<SVKEReadingDetailModelDataModels>();
  if (!list || refused) return !refused;
  const rt::Json entries = list->toArray();
  std::size_t dictionaries = 0;
  for (const auto& entry : entries) dictionaries += entry.is_object() ? 1 : 0;
  const auto words = SVKESHHGWord::wordsFromReply(entries);
  if (words.size() != dictionaries) return false;
  for (const auto& word : words) {
    const std::string escaped = SVKESHHGWord::escapedPictureURL(word.wordPic);
    if (escaped.find_first_of(" \"<>{}|\\^`#?") != std::string::npos) return false;
  }
  return true;
}

inline bool readSubmissionReply(std::string_view body) {
  const auto outcome = ReadAloudSubmission::outcomeOf(std::string(body));
  if (outcome != ReadAloudSubmission::Outcome::Accepted) return true;
  const auto reply = rt::readJson(body);
  if (!reply.ok() || !reply->is_object()) return false;
  const rt::Json& ret = rt::valueForKey(*reply, "ret");
  const rt::Json& data = rt::valueForKey(*reply, "data");
  return rt::stringValue(ret) == "0" && data.is_number() && data.get<double>() == 1;
}

inline bool readEvaluation(std::string_view body) {
  const std::vector<std::string> reference = {"good", "morning"};
  const std::string text(body);
  const rt::Json dict = SVKESHHGJSONParse::dictionaryFromResultText(text);
  if (!dict.is_null() && !dict.is_object()) return false;
  const rt::Json spoken = SVKESHHGJSONParse::JSONParseWithDictionary(dict);
  const rt::Json entries = SVKESHHGJSONParse::JSONParseWithDictionary(dict, reference);
  if (!spoken.is_array() || !entries.is_array() || entries.size() < spoken.size() ||
      entries.size() > spoken.size() + reference.size()) {
    return false;
  }
  for (const auto& entry : entries) {
    if (!entry.is_object() || !rt::valueForKey(entry, "word").is_string() ||
        !rt::valueForKey(entry, "score").is_number()) {
      return false;
    }
  }
  (void)SVKESHHGJSONParse::GetTheTotalScore(dict);
  const double score = WordReadAloudScoring::scoreOfResult(text);
  return score >= 0 && score <= 100;
}

inline bool sameGroups(const std::vector<ListeningQuestionGroup>& a, const std::vector<ListeningQuestionGroup>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].types != b[i].types || a[i].topic != b[i].topic || a[i].attachment != b[i].attachment ||
        a[i].scene != b[i].scene || a[i].content != b[i].content || a[i].kind != b[i].kind ||
        a[i].questionArray != b[i].questionArray || a[i].picture != b[i].picture) {
      return false;
    }
  }
  return true;
}

// `folder` takes the paper and answer files of one input.
inline bool readPaper(std::string_view body, const std::filesystem::path& folder) {
  bool refused = false;
  const RequestResult read = analyse(16, body, refused);
  auto paper = read.objectAs<SVKElisteningTestModelDataModel>();
  if (!paper || refused) return !refused;
  // The timed exam reads the paper's dictionary; the review its sections.
  const auto examGroups = ListeningQuestionGroup::questionGroupsOfPaper(paper->toDictionary());
  const auto reviewGroups = ListeningQuestionGroup::questionGroupsOfPaper(paper->listBookTemplate->toArray());
  if (!sameGroups(examGroups, reviewGroups)) return false;
  const rt::Json answers = paper->listWorkAnswer->toArray();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (!examGroups.empty()) {
    if (!ExamStore::savePaper(folder / "paper", examGroups).ok()) return false;
    const auto kept = ExamStore::readPaper(folder / "paper");
    if (!kept || !sameGroups(*kept, examGroups)) return false;
  }
  if (ExamStore::saveAnswers(folder / "answer", answers).ok()) {
    const auto kept = ExamStore::readAnswers(folder / "answer");
    if (!kept || kept->size() != answers.size()) return false;
  }
  return true;
}

inline bool readReply(std::string_view input, const std::filesystem::path& folder) {
  if (input.empty()) return true;
  const auto pick = static_cast<unsigned char>(input[0]);
  const std::string_view body = input.substr(1);
  try {
    switch (pick % 6) {
      case 0:
        return readHomeworkPage(pick / 6, body);
      case 1:
        return readParagraph(body);
      case 2:
        return readWords(body);
      case 3:
        return readSubmissionReply(body);
      case 4:
        return readEvaluation(body);
      default:
        return readPaper(body, folder);
    }
  } catch (...) {
    return false;
  }
}

}  // namespace english_fuzz
