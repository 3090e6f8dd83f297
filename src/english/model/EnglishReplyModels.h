#pragma once

// The reply models of the English module's request table, each under the
// class name the table gives it. Until the homework areas give them fields of
// their own, a single model keeps its reply object (`values`) and a list
// model one EnglishReplyItem per element of the reply's array; every model
// keeps its envelope (classMdel). Plain models, main thread.

#include <memory>
#include <string>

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
inline constexpr char kReadingParagraph[] = "SVKEReadingParagraphModelDataModel";
inline constexpr char kReadingDetails[] = "SVKEReadingDetailModelDataModels";
inline constexpr char kListeningWorks[] = "SVKElisteningWorkModelDataModels";
inline constexpr char kListeningTest[] = "SVKElisteningTestModelDataModel";
inline constexpr char kListeningAnswers[] = "SVKElisteningTestModelListWorkAnswerModels";
inline constexpr char kBookDetail[] = "SVKEBookDetailModelDataModels";
inline constexpr char kChapterDetail[] = "SVKEChapterDetailModelDataModels";
}  // namespace english_names

using SVKEreadingWorkModelDataModels = EnglishReplyModels<english_names::kReadingWorks>;
using SVKEReadingParagraphModelDataModel = EnglishReplyModel<english_names::kReadingParagraph>;
using SVKEReadingDetailModelDataModels = EnglishReplyModels<english_names::kReadingDetails>;
using SVKElisteningWorkModelDataModels = EnglishReplyModels<english_names::kListeningWorks>;
using SVKElisteningTestModelDataModel = EnglishReplyModel<english_names::kListeningTest>;
using SVKElisteningTestModelListWorkAnswerModels = EnglishReplyModels<english_names::kListeningAnswers>;
using SVKEBookDetailModelDataModels = EnglishReplyModels<english_names::kBookDetail>;
using SVKEChapterDetailModelDataModels = EnglishReplyModels<english_names::kChapterDetail>;
