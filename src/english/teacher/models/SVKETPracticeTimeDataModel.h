#pragma once

// A practice-time ranking record, the single-record reply of its type.

#include "english/teacher/models/TeacherRecord.h"

class SVKETPracticeTimeDataModel : public TeacherRecord<SVKETPracticeTimeDataModel> {
 public:
  std::string className() const override { return "SVKETPracticeTimeDataModel"; }
  static const SVFieldTable<SVKETPracticeTimeDataModel, 3>& keyTable();

  SVField workTime;
  SVField rankNum;
  SVField pointNum;
};
