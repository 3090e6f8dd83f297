/*
 * Converts stored answers between JSON objects and records, and collects them in a list. One key
 * table serves both directions, with the base class reading its own part before the table's
 * fields. fillWithArray hands each object element to addValueWithDictionary, which makes a record
 * and appends it, so list order follows array order.
 */
#include "english/exam/SVKElisteningTestModelListWorkAnswerModel.h"

using PaperListWorkAnswerModel = SVKElisteningTestModelListWorkAnswerModel;

const SVFieldTable<PaperListWorkAnswerModel, 12>& PaperListWorkAnswerModel::keyTable() {
  // The table is built on the first call and shared by later ones; it holds member pointers, not
  // values, so it is tied to no single record.
  static const SVFieldTable<PaperListWorkAnswerModel, 12> table{{{"id", &PaperListWorkAnswerModel::id},
                                        {"publishQuestionID", &PaperListWorkAnswerModel::publishQuestionID},
                                        {"summaryId", &PaperListWorkAnswerModel::summaryId},
                                        {"workRecordID", &PaperListWorkAnswerModel::workRecordID},
                                        {"createTime", &PaperListWorkAnswerModel::createTime},
                                        {"questionAnswer", &PaperListWorkAnswerModel::questionAnswer},
                                        {"fileType", &PaperListWorkAnswerModel::fileType},
                                        {"types", &PaperListWorkAnswerModel::types},
                                        {"isCorrect", &PaperListWorkAnswerModel::isCorrect},
                                        {"kind", &PaperListWorkAnswerModel::kind},
                                        {"fileUrl", &PaperListWorkAnswerModel::fileUrl},
                                        {"questionScore", &PaperListWorkAnswerModel::questionScore}}};
  return table;
}

void PaperListWorkAnswerModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
}

rt::Json PaperListWorkAnswerModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, keyTable());
  return dict;
}

std::shared_ptr<ModelObject> SVKElisteningTestModelListWorkAnswerModels::addValueWithDictionary(const rt::Json& dict) {
  auto record = SVModel::makeWithDictionary<SVKElisteningTestModelListWorkAnswerModel>(dict);
  items().push_back(record);
  return record;
}

void SVKElisteningTestModelListWorkAnswerModels::fillWithArray(const rt::Json& array) {
  // Anything but an array leaves the list as it was; without this test, the loop over a plain
  // object would visit its values.
  if (!array.is_array()) return;
  for (const auto& element : array)
    if (element.is_object()) addValueWithDictionary(element);
}
