/*
 * Lists the three reply keys of a practice-time ranking with their fields, in one table built on
 * the first call.
 */
#include "english/teacher/models/SVKETPracticeTimeDataModel.h"

const SVFieldTable<SVKETPracticeTimeDataModel, 3>& SVKETPracticeTimeDataModel::keyTable() {
  static const SVFieldTable<SVKETPracticeTimeDataModel, 3> keys{{
      {"workTime", &SVKETPracticeTimeDataModel::workTime},
      {"rankNum", &SVKETPracticeTimeDataModel::rankNum},
      {"pointNum", &SVKETPracticeTimeDataModel::pointNum},
  }};
  return keys;
}
