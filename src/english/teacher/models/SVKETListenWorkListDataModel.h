#pragma once

// One mock-exam paper as published to one class (SVKETListenWorkListDataModel)
// and a page of them (SVKETListenWorkListDataModels). The reply's "id" is
// kept in workId and written back under "id".

#include "english/teacher/models/TeacherRecord.h"

class SVKETListenWorkListDataModel : public TeacherRecord<SVKETListenWorkListDataModel> {
 public:
  std::string className() const override { return "SVKETListenWorkListDataModel"; }
  static const SVFieldTable<SVKETListenWorkListDataModel, 14>& keyTable();

  SVField workId;
  SVField publishId;
  SVField publishNumber;
  SVField classNameText;  // "className" (the name clashes with the class-name method)
  SVField completeNumber;
  SVField bookName;
  SVField bookId;
  SVField chapterName;
  SVField createTime;
  SVField endTime;
  SVField paperId;
  SVField classId;
  SVField chapterId;
  SVField status;
};

class SVKETListenWorkListDataModels : public TeacherList<SVKETListenWorkListDataModel> {
 public:
  std::string className() const override { return "SVKETListenWorkListDataModels"; }
};
