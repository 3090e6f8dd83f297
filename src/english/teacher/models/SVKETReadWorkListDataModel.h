#pragma once

// One read-along work as published to one class (SVKETReadWorkListDataModel)
// and a page of them (SVKETReadWorkListDataModels). Times are milliseconds
// since 1970; "status" 0 means not marked yet.

#include "english/teacher/models/TeacherRecord.h"

class SVKETReadWorkListDataModel : public TeacherRecord<SVKETReadWorkListDataModel> {
 public:
  std::string className() const override { return "SVKETReadWorkListDataModel"; }
  static const SVFieldTable<SVKETReadWorkListDataModel, 12>& keyTable();

  SVField detId;
  SVField workId;
  SVField classNameText;  // "className" (the name clashes with the class-name method)
  SVField ntype;
  SVField stuCount;
  SVField endTime;
  SVField group;
  SVField addTime;
  SVField completeCount;
  SVField classId;
  SVField workName;
  SVField status;
};

class SVKETReadWorkListDataModels : public TeacherList<SVKETReadWorkListDataModel> {
 public:
  std::string className() const override { return "SVKETReadWorkListDataModels"; }
};
