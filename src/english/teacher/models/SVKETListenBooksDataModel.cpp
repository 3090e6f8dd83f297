/*
 * Maps the reply keys of a listening book to its fields through one table, built once and handed
 * out by reference.
 */
#include "english/teacher/models/SVKETListenBooksDataModel.h"

const SVFieldTable<SVKETListenBooksDataModel, 14>& SVKETListenBooksDataModel::keyTable() {
  // Keys are spelled exactly as in the reply, including the capital in "TemplateType". The
  // compiler checks the member on the right of a pair but not the text on the left, so a mistyped
  // key still builds.
  static const SVFieldTable<SVKETListenBooksDataModel, 14> keys{{
      {"status", &SVKETListenBooksDataModel::status},
      {"createId", &SVKETListenBooksDataModel::createId},
      {"author", &SVKETListenBooksDataModel::author},
      {"memberPrice", &SVKETListenBooksDataModel::memberPrice},
      {"bookName", &SVKETListenBooksDataModel::bookName},
      {"bookId", &SVKETListenBooksDataModel::bookId},
      {"disPrice", &SVKETListenBooksDataModel::disPrice},
      {"price", &SVKETListenBooksDataModel::price},
      {"createTime", &SVKETListenBooksDataModel::createTime},
      {"summary", &SVKETListenBooksDataModel::summary},
      {"cover", &SVKETListenBooksDataModel::cover},
      {"kind", &SVKETListenBooksDataModel::kind},
      {"baseId", &SVKETListenBooksDataModel::baseId},
      {"TemplateType", &SVKETListenBooksDataModel::TemplateType},
  }};
  return keys;
}
