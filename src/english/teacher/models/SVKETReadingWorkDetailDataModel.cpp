/*
 * Links the reply keys of a read-along work's summary to its fields, with "className" kept in
 * classNameText.
 */
#include "english/teacher/models/SVKETReadingWorkDetailDataModel.h"

const SVFieldTable<SVKETReadingWorkDetailDataModel, 10>& SVKETReadingWorkDetailDataModel::keyTable() {
  static const SVFieldTable<SVKETReadingWorkDetailDataModel, 10> keys{{
      {"workNum", &SVKETReadingWorkDetailDataModel::workNum},
      {"detailId", &SVKETReadingWorkDetailDataModel::detailId},
      {"stuCount", &SVKETReadingWorkDetailDataModel::stuCount},
      {"className", &SVKETReadingWorkDetailDataModel::classNameText},
      {"average", &SVKETReadingWorkDetailDataModel::average},
      {"isMark", &SVKETReadingWorkDetailDataModel::isMark},
      {"endTime", &SVKETReadingWorkDetailDataModel::endTime},
      {"completeCount", &SVKETReadingWorkDetailDataModel::completeCount},
      {"workName", &SVKETReadingWorkDetailDataModel::workName},
      {"standardCount", &SVKETReadingWorkDetailDataModel::standardCount},
  }};
  // The table is a function-local static, so the returned reference stays valid after the call and
  // every caller sees the same ten pairs.
  return keys;
}
