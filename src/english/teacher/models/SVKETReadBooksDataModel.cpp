/*
 * Maps the reply keys of a read-along book to its fields. The table is the one place where a key
 * and its field meet, so a field declared without a pair here has no key to be read from or
 * written to.
 */
#include "english/teacher/models/SVKETReadBooksDataModel.h"

const SVFieldTable<SVKETReadBooksDataModel, 21>& SVKETReadBooksDataModel::keyTable() {
  // Capitals are not uniform among the keys: "sourceid" and "versionid" end in a small "id",
  // "baseId" and "bookId" do not. Making them alike would break the match with the reply.
  static const SVFieldTable<SVKETReadBooksDataModel, 21> keys{{
      {"ord", &SVKETReadBooksDataModel::ord},
      {"sourceid", &SVKETReadBooksDataModel::sourceid},
      {"status", &SVKETReadBooksDataModel::status},
      {"isshow", &SVKETReadBooksDataModel::isshow},
      {"period", &SVKETReadBooksDataModel::period},
      {"bookName", &SVKETReadBooksDataModel::bookName},
      {"currency", &SVKETReadBooksDataModel::currency},
      {"subject", &SVKETReadBooksDataModel::subject},
      {"baseId", &SVKETReadBooksDataModel::baseId},
      {"cover", &SVKETReadBooksDataModel::cover},
      {"fixnumber", &SVKETReadBooksDataModel::fixnumber},
      {"term", &SVKETReadBooksDataModel::term},
      {"courseType", &SVKETReadBooksDataModel::courseType},
      {"addtime", &SVKETReadBooksDataModel::addtime},
      {"memberPrice", &SVKETReadBooksDataModel::memberPrice},
      {"bookId", &SVKETReadBooksDataModel::bookId},
      {"versionid", &SVKETReadBooksDataModel::versionid},
      {"uid", &SVKETReadBooksDataModel::uid},
      {"grade", &SVKETReadBooksDataModel::grade},
      {"disPrice", &SVKETReadBooksDataModel::disPrice},
      {"booktype", &SVKETReadBooksDataModel::booktype},
  }};
  return keys;
}
