#pragma once

// The reply models of the English module's request table, each under the
// class name the table gives it. The teaching-content models (units, words,
// paragraph) have fields of their own in their headers; until the homework
// areas give the others fields, a single model keeps its reply object
// (`values`) and a list model one EnglishReplyItem per element of the reply's
// array; every model keeps its envelope (classMdel). Plain models, main thread.

#include <memory>
#include <string>

#include "english/model/SVKEBookDetailModelDataModel.h"
#include "english/model/SVKEChapterDetailModelDataModel.h"
#include "english/model/SVKEReadingDetailModelDataModel.h"
#include "english/model/SVKEReadingParagraphModelDataModel.h"
#include "foundation/model/SVModel.h"
#include "foundation/model/SVModels.h"

// One element of a list reply, kept whole.
class EnglishReplyItem : public SVModel {
 public:
  std::string className() const override { return "EnglishReplyItem"; }
  void initWithDictionary(const rt::Json& dict) override {
    SVModel::initWithDictionary(dict);
    values = dict;
  }
  rt::Json values = rt::Json::object();
};

template <const char* Name>
class EnglishReplyModel : public SVModel {
 public:
  std::string className() const override { return Name; }
  void initWithDictionary(const rt::Json& dict) override {
    SVModel::initWithDictionary(dict);
    values = dict.is_object() ? dict : rt::Json::object();
  }
  rt::Json values = rt::Json::object();
};

template <const char* Name>
class EnglishReplyModels : public SVModels {
 public:
  std::string className() const override { return Name; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    auto item = std::make_shared<EnglishReplyItem>();
    item->initWithDictionary(dict);
    items().push_back(item);
    return item;
  }
};

namespace english_names {
inline constexpr char kReadingWorks[] = "SVKEreadingWorkModelDataModels";
inline constexpr char kListeningWorks[] = "SVKElisteningWorkModelDataModels";
inline constexpr char kListeningTest[] = "SVKElisteningTestModelDataModel";
inline constexpr char kListeningAnswers[] = "SVKElisteningTestModelListWorkAnswerModels";
inline constexpr char kPracticeTime[] = "SVKETPracticeTimeDataModel";
inline constexpr char kReadBooks[] = "SVKETReadBooksDataModels";
inline constexpr char kListenBooks[] = "SVKETListenBooksDataModels";
inline constexpr char kChapterParagraphs[] = "SVKETReadChapterParagraphDataModels";
inline constexpr char kListenBookDetail[] = "SVKETListenBookDetailDataModels";
inline constexpr char kClassList[] = "SVKETClassListDataModels";
inline constexpr char kReadWorkList[] = "SVKETReadWorkListDataModels";
inline constexpr char kListenWorkList[] = "SVKETListenWorkListDataModels";
inline constexpr char kReadingWorkDetail[] = "SVKETReadingWorkDetailDataModel";
inline constexpr char kCompleteStudents[] = "SVKETReadingCompleteStudentsDataModels";
inline constexpr char kListenStudents[] = "SVKETListenStudentsDataModels";
}  // namespace english_names

using SVKETPracticeTimeDataModel = EnglishReplyModel<english_names::kPracticeTime>;
using SVKETReadBooksDataModels = EnglishReplyModels<english_names::kReadBooks>;
using SVKETListenBooksDataModels = EnglishReplyModels<english_names::kListenBooks>;
using SVKETReadChapterParagraphDataModels = EnglishReplyModels<english_names::kChapterParagraphs>;
using SVKETListenBookDetailDataModels = EnglishReplyModels<english_names::kListenBookDetail>;
using SVKETClassListDataModels = EnglishReplyModels<english_names::kClassList>;
using SVKETReadWorkListDataModels = EnglishReplyModels<english_names::kReadWorkList>;
using SVKETListenWorkListDataModels = EnglishReplyModels<english_names::kListenWorkList>;
using SVKETReadingWorkDetailDataModel = EnglishReplyModel<english_names::kReadingWorkDetail>;
using SVKETReadingCompleteStudentsDataModels = EnglishReplyModels<english_names::kCompleteStudents>;
using SVKETListenStudentsDataModels = EnglishReplyModels<english_names::kListenStudents>;

// The pupil's homework rows have models of their own.
#include "english/homework/SVKEreadingWorkModelDataModel.h"     // IWYU pragma: export
#include "english/homework/SVKElisteningWorkModelDataModel.h"  // IWYU pragma: export
// The mock-exam paper and its answers.
#include "english/exam/SVKElisteningTestModelDataModel.h"  // IWYU pragma: export
