#pragma once

// One pupil's result of a read-along work (SVKETReadingCompleteStudentsDataModel)
// and the work's results (SVKETReadingCompleteStudentsDataModels). "addTime"
// 0 means not submitted; "isMark" 0 not marked; "msgType" 1 a voice comment.

#include "english/teacher/models/TeacherRecord.h"

class SVKETReadingCompleteStudentsDataModel : public TeacherRecord<SVKETReadingCompleteStudentsDataModel> {
 public:
  std::string className() const override { return "SVKETReadingCompleteStudentsDataModel"; }
  static const SVFieldTable<SVKETReadingCompleteStudentsDataModel, 15>& keyTable();

  SVField ispatch;
  SVField detId;
  SVField workId;
  SVField isMark;
  SVField useTime;
  SVField swId;
  SVField userId;
  SVField msgType;
  SVField userName;
  SVField msgcont;
  SVField addTime;
  SVField videoFile;
  SVField classId;
  SVField readNum;
  SVField score;
};

class SVKETReadingCompleteStudentsDataModels : public TeacherList<SVKETReadingCompleteStudentsDataModel> {
 public:
  std::string className() const override { return "SVKETReadingCompleteStudentsDataModels"; }
};
