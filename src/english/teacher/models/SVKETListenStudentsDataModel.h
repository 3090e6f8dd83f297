#pragma once

// One pupil's result of a mock exam (SVKETListenStudentsDataModel) and the
// exam's results (SVKETListenStudentsDataModels). "status" 0 means not
// submitted.

#include "english/teacher/models/TeacherRecord.h"

class SVKETListenStudentsDataModel : public TeacherRecord<SVKETListenStudentsDataModel> {
 public:
  std::string className() const override { return "SVKETListenStudentsDataModel"; }
  static const SVFieldTable<SVKETListenStudentsDataModel, 9>& keyTable();

  SVField userId;
  SVField status;
  SVField userName;
  SVField id;
  SVField msgType;
  SVField objectiveQuesScore;
  SVField subjectiveQuesScore;
  SVField createTime;
  SVField msgContent;
};

class SVKETListenStudentsDataModels : public TeacherList<SVKETListenStudentsDataModel> {
 public:
  std::string className() const override { return "SVKETListenStudentsDataModels"; }
};
