/*
 * Maps the reply keys of a published read-along work to its fields through one shared table.
 */
#include "english/teacher/models/SVKETReadWorkListDataModel.h"

const SVFieldTable<SVKETReadWorkListDataModel, 12>& SVKETReadWorkListDataModel::keyTable() {
  // Here "workId" is a key of its own, unlike in the mock-exam work list, where the field workId
  // is filled from "id". Only "className" goes to a field of another name, classNameText.
  static const SVFieldTable<SVKETReadWorkListDataModel, 12> keys{{
      {"detId", &SVKETReadWorkListDataModel::detId},
      {"workId", &SVKETReadWorkListDataModel::workId},
      {"className", &SVKETReadWorkListDataModel::classNameText},
      {"ntype", &SVKETReadWorkListDataModel::ntype},
      {"stuCount", &SVKETReadWorkListDataModel::stuCount},
      {"endTime", &SVKETReadWorkListDataModel::endTime},
      {"group", &SVKETReadWorkListDataModel::group},
      {"addTime", &SVKETReadWorkListDataModel::addTime},
      {"completeCount", &SVKETReadWorkListDataModel::completeCount},
      {"classId", &SVKETReadWorkListDataModel::classId},
      {"workName", &SVKETReadWorkListDataModel::workName},
      {"status", &SVKETReadWorkListDataModel::status},
  }};
  return keys;
}
