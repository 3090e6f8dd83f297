/*
 * Reads and writes a question group, whose plain fields go through a key table while its nested
 * question list is handled by hand. A group read from a dictionary starts with a fresh list, which
 * fillWithArray then fills from the "listQues" array. listQues must stay non-null throughout,
 * because toDictionary calls it unchecked.
 */
#include "english/exam/SVKElisteningTestModelListQuesSummaryModel.h"

using PaperListQuesSummaryModel = SVKElisteningTestModelListQuesSummaryModel;

const SVFieldTable<PaperListQuesSummaryModel, 8>& PaperListQuesSummaryModel::keyTable() {
  static const SVFieldTable<PaperListQuesSummaryModel, 8> table{{{"scene", &PaperListQuesSummaryModel::scene},
                                        {"hearing", &PaperListQuesSummaryModel::hearing},
                                        {"id", &PaperListQuesSummaryModel::id},
                                        {"playNum", &PaperListQuesSummaryModel::playNum},
                                        {"publishPaperID", &PaperListQuesSummaryModel::publishPaperID},
                                        {"kind", &PaperListQuesSummaryModel::kind},
                                        {"createTime", &PaperListQuesSummaryModel::createTime},
                                        {"attachment", &PaperListQuesSummaryModel::attachment}}};
  return table;
}

void PaperListQuesSummaryModel::init() {
  SVModel::init();
  listQues = std::make_shared<SVKElisteningTestModelListQuesModels>();
}

void PaperListQuesSummaryModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
  // A new list, rather than the one at hand, keeps a second read from adding its questions to
  // those of the first.
  listQues = std::make_shared<SVKElisteningTestModelListQuesModels>();
  // Without the key, or with a value that is no array, the list stays empty; the key is tested
  // first because a lookup in a const dict cannot add it.
  if (dict.is_object() && dict.contains("listQues")) listQues->fillWithArray(dict["listQues"]);
}

rt::Json PaperListQuesSummaryModel::toDictionary() const {
  rt::Json dict = svDictionaryWithBase<SVModel>(*this, keyTable());
  dict["listQues"] = listQues->toArray();
  return dict;
}

std::shared_ptr<ModelObject> SVKElisteningTestModelListQuesSummaryModels::addValueWithDictionary(const rt::Json& dict) {
  auto record = SVModel::makeWithDictionary<SVKElisteningTestModelListQuesSummaryModel>(dict);
  items().push_back(record);
  return record;
}

void SVKElisteningTestModelListQuesSummaryModels::fillWithArray(const rt::Json& array) {
  if (!array.is_array()) return;
  for (const auto& element : array)
    if (element.is_object()) addValueWithDictionary(element);
}
