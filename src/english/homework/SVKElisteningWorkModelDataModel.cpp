/*
 * Moves a homework row between JSON and its fields through one static table of key and member
 * pairs, which reading and writing share. The list class turns each added row into such a record
 * and keeps it.
 */
#include "english/homework/SVKElisteningWorkModelDataModel.h"

using ListeningRow = SVKElisteningWorkModelDataModel;

// Built on the first call and reused afterwards. The size 14 appears in the header and here and
// must match the entries, so a new field needs its member, its pair and both counts changed
// together.
const SVFieldTable<ListeningRow, 14>& ListeningRow::keyTable() {
  static const SVFieldTable<ListeningRow, 14> table{{{"id", &ListeningRow::workId},
                                          {"publishId", &ListeningRow::publishId},
                                          {"bookId", &ListeningRow::bookId},
                                          {"bookName", &ListeningRow::bookName},
                                          {"chapterId", &ListeningRow::chapterId},
                                          {"chapterName", &ListeningRow::chapterName},
                                          {"beginTime", &ListeningRow::beginTime},
                                          {"endTime", &ListeningRow::endTime},
                                          {"status", &ListeningRow::status},
                                          {"totalScore", &ListeningRow::totalScore},
                                          {"noteType", &ListeningRow::noteType},
                                          {"note", &ListeningRow::note},
                                          {"commentType", &ListeningRow::commentType},
                                          {"comment", &ListeningRow::comment}}};
  return table;
}

void ListeningRow::initWithDictionary(const rt::Json& dict) {
  // The base class reads first, so the table's fields are filled on top of its result.
  SVModel::initWithDictionary(dict);
  svReadFields(dict, *this, keyTable());
}

rt::Json ListeningRow::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, keyTable()); }

std::shared_ptr<ModelObject> SVKElisteningWorkModelDataModels::addValueWithDictionary(const rt::Json& dict) {
  auto record = SVModel::makeWithDictionary<SVKElisteningWorkModelDataModel>(dict);
  // The list and the caller share the same record, so a change made through the returned pointer
  // shows in the list too.
  items().push_back(record);
  return record;
}
