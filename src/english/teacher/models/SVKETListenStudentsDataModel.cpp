/*
 * Supplies the key table that links each value of a pupil's exam result to its field.
 */
#include "english/teacher/models/SVKETListenStudentsDataModel.h"

const SVFieldTable<SVKETListenStudentsDataModel, 9>& SVKETListenStudentsDataModel::keyTable() {
  // The objective and subjective scores are two keys with a field each; no total is carried, so a
  // reader that wants one has to add them.
  static const SVFieldTable<SVKETListenStudentsDataModel, 9> keys{{
      {"userId", &SVKETListenStudentsDataModel::userId},
      {"status", &SVKETListenStudentsDataModel::status},
      {"userName", &SVKETListenStudentsDataModel::userName},
      {"id", &SVKETListenStudentsDataModel::id},
      {"msgType", &SVKETListenStudentsDataModel::msgType},
      {"objectiveQuesScore", &SVKETListenStudentsDataModel::objectiveQuesScore},
      {"subjectiveQuesScore", &SVKETListenStudentsDataModel::subjectiveQuesScore},
      {"createTime", &SVKETListenStudentsDataModel::createTime},
      {"msgContent", &SVKETListenStudentsDataModel::msgContent},
  }};
  return keys;
}
