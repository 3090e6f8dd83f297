/*
 * Links the reply keys of a unit paragraph to its fields, one pair for each.
 */
#include "english/teacher/models/SVKETReadChapterParagraphDataModel.h"

const SVFieldTable<SVKETReadChapterParagraphDataModel, 8>& SVKETReadChapterParagraphDataModel::keyTable() {
  // "content" and "video" are mapped whole, each to a single field; cutting them at their
  // separators is left to whoever reads the record.
  static const SVFieldTable<SVKETReadChapterParagraphDataModel, 8> keys{{
      {"unitId", &SVKETReadChapterParagraphDataModel::unitId},
      {"ord", &SVKETReadChapterParagraphDataModel::ord},
      {"content", &SVKETReadChapterParagraphDataModel::content},
      {"bookId", &SVKETReadChapterParagraphDataModel::bookId},
      {"courseId", &SVKETReadChapterParagraphDataModel::courseId},
      {"cId", &SVKETReadChapterParagraphDataModel::cId},
      {"title", &SVKETReadChapterParagraphDataModel::title},
      {"video", &SVKETReadChapterParagraphDataModel::video},
  }};
  return keys;
}
