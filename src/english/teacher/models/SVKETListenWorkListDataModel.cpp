/*
 * Maps the reply keys of a published mock-exam paper to fields, two of which are named differently
 * from their keys.
 */
#include "english/teacher/models/SVKETListenWorkListDataModel.h"

const SVFieldTable<SVKETListenWorkListDataModel, 14>& SVKETListenWorkListDataModel::keyTable() {
  // "id" goes to workId and "className" to classNameText; every other field has its key's name.
  // The key text is what must match the reply, so {"id": 7} concerns workId, and renaming a field
  // must leave its key alone.
  static const SVFieldTable<SVKETListenWorkListDataModel, 14> keys{{
      {"id", &SVKETListenWorkListDataModel::workId},
      {"publishId", &SVKETListenWorkListDataModel::publishId},
      {"publishNumber", &SVKETListenWorkListDataModel::publishNumber},
      {"className", &SVKETListenWorkListDataModel::classNameText},
      {"completeNumber", &SVKETListenWorkListDataModel::completeNumber},
      {"bookName", &SVKETListenWorkListDataModel::bookName},
      {"bookId", &SVKETListenWorkListDataModel::bookId},
      {"chapterName", &SVKETListenWorkListDataModel::chapterName},
      {"createTime", &SVKETListenWorkListDataModel::createTime},
      {"endTime", &SVKETListenWorkListDataModel::endTime},
      {"paperId", &SVKETListenWorkListDataModel::paperId},
      {"classId", &SVKETListenWorkListDataModel::classId},
      {"chapterId", &SVKETListenWorkListDataModel::chapterId},
      {"status", &SVKETListenWorkListDataModel::status},
  }};
  return keys;
}
