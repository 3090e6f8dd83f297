#pragma once

// One read-along book of the teacher's shelf (SVKETReadBooksDataModel) and
// a page of them (SVKETReadBooksDataModels). The shelf reads "bookName",
// "cover" and "bookId"; the other keys are carried so that the record
// writes itself back whole.

#include "english/teacher/models/TeacherRecord.h"

class SVKETReadBooksDataModel : public TeacherRecord<SVKETReadBooksDataModel> {
 public:
  std::string className() const override { return "SVKETReadBooksDataModel"; }
  static const SVFieldTable<SVKETReadBooksDataModel, 21>& keyTable();

  SVField ord;
  SVField sourceid;
  SVField status;
  SVField isshow;
  SVField period;
  SVField bookName;
  SVField currency;
  SVField subject;
  SVField baseId;
  SVField cover;
  SVField fixnumber;
  SVField term;
  SVField courseType;
  SVField addtime;
  SVField memberPrice;
  SVField bookId;
  SVField versionid;
  SVField uid;
  SVField grade;
  SVField disPrice;
  SVField booktype;
};

class SVKETReadBooksDataModels : public TeacherList<SVKETReadBooksDataModel> {
 public:
  std::string className() const override { return "SVKETReadBooksDataModels"; }
};
