#pragma once

// One listening book, which holds the mock-exam papers
// (SVKETListenBooksDataModel), and a page of them (SVKETListenBooksDataModels).
// The shelf reads "bookName", "cover" and "bookId".

#include "english/teacher/models/TeacherRecord.h"

class SVKETListenBooksDataModel : public TeacherRecord<SVKETListenBooksDataModel> {
 public:
  std::string className() const override { return "SVKETListenBooksDataModel"; }
  static const SVFieldTable<SVKETListenBooksDataModel, 14>& keyTable();

  SVField status;
  SVField createId;
  SVField author;
  SVField memberPrice;
  SVField bookName;
  SVField bookId;
  SVField disPrice;
  SVField price;
  SVField createTime;
  SVField summary;
  SVField cover;
  SVField kind;
  SVField baseId;
  SVField TemplateType;
};

class SVKETListenBooksDataModels : public TeacherList<SVKETListenBooksDataModel> {
 public:
  std::string className() const override { return "SVKETListenBooksDataModels"; }
};
