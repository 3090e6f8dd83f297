/*
 * Turns one question's JSON object into a record and back, and builds the list of such records
 * from a JSON array. Reading and writing go through the same key table, so a key and its member
 * are paired in one place. The list side sends each object element through the record's own
 * reading.
 */
#include "english/exam/SVKElisteningTestModelListQuesModel.h"

using PaperListQuesModel = SVKElisteningTestModelListQuesModel;

// A new entry also raises the table size, here, in the local table and in the header.
const SVFieldTable<PaperListQuesModel, 11>& PaperListQuesModel::keyTable() {
  static const SVFieldTable<PaperListQuesModel, 11> table{{{"scores", &PaperListQuesModel::scores},
                                        {"playNumber", &PaperListQuesModel::playNumber},
                                        {"content", &PaperListQuesModel::content},
                                        {"id", &PaperListQuesModel::id},
                                        {"answer", &PaperListQuesModel::answer},
                                        {"original", &PaperListQuesModel::original},
                                        {"picture", &PaperListQuesModel::picture},
                                        {"publishQuesSummaryId", &PaperListQuesModel::publishQuesSummaryId},
                                        {"options", &PaperListQuesModel::options},
                                        {"createTime", &PaperListQuesModel::createTime},
                                        {"audio", &PaperListQuesModel::audio}}};
  return table;
}

void PaperListQuesModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
}

rt::Json PaperListQuesModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, keyTable());
  return dict;
}

std::shared_ptr<ModelObject> SVKElisteningTestModelListQuesModels::addValueWithDictionary(const rt::Json& dict) {
  auto record = SVModel::makeWithDictionary<SVKElisteningTestModelListQuesModel>(dict);
  // The list and the caller share this record, so a later change by the caller shows in the list.
  items().push_back(record);
  return record;
}

void SVKElisteningTestModelListQuesModels::fillWithArray(const rt::Json& array) {
  if (!array.is_array()) return;
  // Records are appended to what the list already holds, so filling it twice with two objects
  // leaves four records.
  for (const auto& element : array)
    if (element.is_object()) addValueWithDictionary(element);
}
