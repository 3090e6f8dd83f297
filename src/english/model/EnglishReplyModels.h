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

// The teacher records have their own fields.
#include "english/teacher/models/SVKETClassListDataModel.h"
#include "english/teacher/models/SVKETListenBookDetailDataModel.h"
#include "english/teacher/models/SVKETListenBooksDataModel.h"
#include "english/teacher/models/SVKETPracticeTimeDataModel.h"
#include "english/teacher/models/SVKETReadBooksDataModel.h"
#include "english/teacher/models/SVKETReadChapterParagraphDataModel.h"
#include "english/teacher/models/SVKETReadWorkListDataModel.h"
#include "english/teacher/models/SVKETListenWorkListDataModel.h"
#include "english/teacher/models/SVKETReadingWorkDetailDataModel.h"
#include "english/teacher/models/SVKETReadingCompleteStudentsDataModel.h"
#include "english/teacher/models/SVKETListenStudentsDataModel.h"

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
}  // namespace english_names

// The pupil's homework rows have models of their own.
#include "english/homework/SVKEreadingWorkModelDataModel.h"     // IWYU pragma: export
#include "english/homework/SVKElisteningWorkModelDataModel.h"  // IWYU pragma: export
// The mock-exam paper and its answers.
#include "english/exam/SVKElisteningTestModelDataModel.h"  // IWYU pragma: export
