/*
 * Declares a record whose fields are described by a static key table, and the list type that holds
 * such records.
 */
#pragma once

// One paper of a listening book (SVKETListenBookDetailDataModel) and the
// book's papers (SVKETListenBookDetailDataModels).

#include "english/teacher/models/TeacherRecord.h"

class SVKETListenBookDetailDataModel : public TeacherRecord<SVKETListenBookDetailDataModel> {
 public:
  std::string className() const override { return "SVKETListenBookDetailDataModel"; }
  // The count 9 is part of the return type: a new field needs it raised here and twice in the
  // definition, besides its own pair.
  static const SVFieldTable<SVKETListenBookDetailDataModel, 9>& keyTable();

  SVField isFree;
  SVField sort;
  SVField bookId;
  SVField id;
  SVField isDelete;
  SVField limitedTime;
  SVField paperTitle;
  SVField name;
  SVField createTime;
};

class SVKETListenBookDetailDataModels : public TeacherList<SVKETListenBookDetailDataModel> {
 public:
  std::string className() const override { return "SVKETListenBookDetailDataModels"; }
};
