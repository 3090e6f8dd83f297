#pragma once

// The summary of one published read-along work, the single-record reply of
// its type: filled from the reply's "data" dictionary, empty otherwise.

#include "english/teacher/models/TeacherRecord.h"

class SVKETReadingWorkDetailDataModel : public TeacherRecord<SVKETReadingWorkDetailDataModel> {
 public:
  std::string className() const override { return "SVKETReadingWorkDetailDataModel"; }
  static const SVFieldTable<SVKETReadingWorkDetailDataModel, 10>& keyTable();

  SVField workNum;
  SVField detailId;
  SVField stuCount;
  SVField classNameText;  // "className" (the name clashes with the class-name method)
  SVField average;
  SVField isMark;
  SVField endTime;
  SVField completeCount;
  SVField workName;
  SVField standardCount;
};
