/*
 * Converts a paper between its JSON and a model with nine plain fields and two lists. The plain
 * fields go through the key table in both directions, while the lists are filled and written by
 * hand beside it. Both list pointers have to stay non-null, since toDictionary uses them
 * unchecked.
 */
#include "english/exam/SVKElisteningTestModelDataModel.h"

using PaperDataModel = SVKElisteningTestModelDataModel;

const SVFieldTable<PaperDataModel, 9>& PaperDataModel::keyTable() {
  // The reply's "id" is held in Wid; the other keys match their members' names.
  static const SVFieldTable<PaperDataModel, 9> table{{{"id", &PaperDataModel::Wid},
                                        {"bookID", &PaperDataModel::bookID},
                                        {"publishId", &PaperDataModel::publishId},
                                        {"paperTitle", &PaperDataModel::paperTitle},
                                        {"createTime", &PaperDataModel::createTime},
                                        {"paperKind", &PaperDataModel::paperKind},
                                        {"paperLimitedTime", &PaperDataModel::paperLimitedTime},
                                        {"paperScore", &PaperDataModel::paperScore},
                                        {"chapterId", &PaperDataModel::chapterId}}};
  return table;
}

void PaperDataModel::init() {
  SVModel::init();
  listWorkAnswer = std::make_shared<SVKElisteningTestModelListWorkAnswerModels>();
  listBookTemplate = std::make_shared<SVKElisteningTestModelListBookTemplateModels>();
}

void PaperDataModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
  // fillWithArray appends, so a fresh list keeps a second call on the same model from adding to
  // the records of the first.
  listWorkAnswer = std::make_shared<SVKElisteningTestModelListWorkAnswerModels>();
  if (dict.is_object() && dict.contains("listWorkAnswer")) listWorkAnswer->fillWithArray(dict["listWorkAnswer"]);
  listBookTemplate = std::make_shared<SVKElisteningTestModelListBookTemplateModels>();
  // Without the key the new list simply stays empty.
  if (dict.is_object() && dict.contains("listBookTemplate")) listBookTemplate->fillWithArray(dict["listBookTemplate"]);
}

rt::Json PaperDataModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, keyTable());
  // The lists are not in the key table, so they are added here, as empty arrays when they have no
  // records.
  dict["listWorkAnswer"] = listWorkAnswer->toArray();
  dict["listBookTemplate"] = listBookTemplate->toArray();
  return dict;
}
