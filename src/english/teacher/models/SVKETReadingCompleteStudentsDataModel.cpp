/*
 * Maps the reply keys of a pupil's read-along result to its fields, so that submission, marking
 * and comment values sit side by side in one record.
 */
#include "english/teacher/models/SVKETReadingCompleteStudentsDataModel.h"

const SVFieldTable<SVKETReadingCompleteStudentsDataModel, 15>& SVKETReadingCompleteStudentsDataModel::keyTable() {
  // "addTime" and "isMark" are separate keys and have to be read together: a nonzero addTime with
  // isMark 0 is work handed in but still unmarked. The comment text is under "msgcont", not
  // "msgContent" as in the mock-exam result.
  static const SVFieldTable<SVKETReadingCompleteStudentsDataModel, 15> keys{{
      {"ispatch", &SVKETReadingCompleteStudentsDataModel::ispatch},
      {"detId", &SVKETReadingCompleteStudentsDataModel::detId},
      {"workId", &SVKETReadingCompleteStudentsDataModel::workId},
      {"isMark", &SVKETReadingCompleteStudentsDataModel::isMark},
      {"useTime", &SVKETReadingCompleteStudentsDataModel::useTime},
      {"swId", &SVKETReadingCompleteStudentsDataModel::swId},
      {"userId", &SVKETReadingCompleteStudentsDataModel::userId},
      {"msgType", &SVKETReadingCompleteStudentsDataModel::msgType},
      {"userName", &SVKETReadingCompleteStudentsDataModel::userName},
      {"msgcont", &SVKETReadingCompleteStudentsDataModel::msgcont},
      {"addTime", &SVKETReadingCompleteStudentsDataModel::addTime},
      {"videoFile", &SVKETReadingCompleteStudentsDataModel::videoFile},
      {"classId", &SVKETReadingCompleteStudentsDataModel::classId},
      {"readNum", &SVKETReadingCompleteStudentsDataModel::readNum},
      {"score", &SVKETReadingCompleteStudentsDataModel::score},
  }};
  return keys;
}
