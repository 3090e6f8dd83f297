/*
 * Ties the reply keys of one paper to the fields that hold them, in a single table shared by all
 * records of the type.
 */
#include "english/teacher/models/SVKETListenBookDetailDataModel.h"

const SVFieldTable<SVKETListenBookDetailDataModel, 9>& SVKETListenBookDetailDataModel::keyTable() {
  // Built on the first call and then reused; "id" and "bookId" fill separate fields, so neither
  // stands in for the other.
  static const SVFieldTable<SVKETListenBookDetailDataModel, 9> keys{{
      {"isFree", &SVKETListenBookDetailDataModel::isFree},
      {"sort", &SVKETListenBookDetailDataModel::sort},
      {"bookId", &SVKETListenBookDetailDataModel::bookId},
      {"id", &SVKETListenBookDetailDataModel::id},
      {"isDelete", &SVKETListenBookDetailDataModel::isDelete},
      {"limitedTime", &SVKETListenBookDetailDataModel::limitedTime},
      {"paperTitle", &SVKETListenBookDetailDataModel::paperTitle},
      {"name", &SVKETListenBookDetailDataModel::name},
      {"createTime", &SVKETListenBookDetailDataModel::createTime},
  }};
  return keys;
}
