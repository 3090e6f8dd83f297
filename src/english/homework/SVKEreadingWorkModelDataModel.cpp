/*
 * Reads and writes a read-aloud homework row by walking one shared table that ties each JSON key
 * to its member, so both directions use the same spelling. Rows added to the list become records
 * of this class.
 */
#include "english/homework/SVKEreadingWorkModelDataModel.h"

using ReadingRow = SVKEreadingWorkModelDataModel;

// A function-local static, set up once. A key added here also needs a member and the count 12
// raised in both places.
const SVFieldTable<ReadingRow, 12>& ReadingRow::keyTable() {
  static const SVFieldTable<ReadingRow, 12> table{{{"detId", &ReadingRow::detId},
                                          {"workId", &ReadingRow::workId},
                                          {"worknum", &ReadingRow::worknum},
                                          {"msgType", &ReadingRow::msgType},
                                          {"ntype", &ReadingRow::ntype},
                                          {"endTime", &ReadingRow::endTime},
                                          {"remark", &ReadingRow::remark},
                                          {"addTime", &ReadingRow::addTime},
                                          {"msgcont", &ReadingRow::msgcont},
                                          {"remarkType", &ReadingRow::remarkType},
                                          {"score", &ReadingRow::score},
                                          {"workName", &ReadingRow::workName}}};
  return table;
}

void ReadingRow::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
}

// Starts from the base class's dictionary, the counterpart of the reading order above.
rt::Json ReadingRow::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, keyTable()); }

std::shared_ptr<ModelObject> SVKEreadingWorkModelDataModels::addValueWithDictionary(const rt::Json& dict) {
  // Building this row type here is what gives the list records with these fields.
  auto record = SVModel::makeWithDictionary<SVKEreadingWorkModelDataModel>(dict);
  items().push_back(record);
  return record;
}
