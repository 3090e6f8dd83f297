#pragma once

// One paragraph of a unit (SVKETReadChapterParagraphDataModel) and the unit's
// paragraphs (SVKETReadChapterParagraphDataModels). "content" holds the
// selectable segments split by "※", their sentences split by "|"; "video"
// one audio name per sentence of the whole paragraph, split by "|".

#include "english/teacher/models/TeacherRecord.h"

class SVKETReadChapterParagraphDataModel : public TeacherRecord<SVKETReadChapterParagraphDataModel> {
 public:
  std::string className() const override { return "SVKETReadChapterParagraphDataModel"; }
  static const SVFieldTable<SVKETReadChapterParagraphDataModel, 8>& keyTable();

  SVField unitId;
  SVField ord;
  SVField content;
  SVField bookId;
  SVField courseId;
  SVField cId;
  SVField title;
  SVField video;
};

class SVKETReadChapterParagraphDataModels : public TeacherList<SVKETReadChapterParagraphDataModel> {
 public:
  std::string className() const override { return "SVKETReadChapterParagraphDataModels"; }
};
