/*
 * Ties the paragraph reply's keys to the model's fields through one table, which both reading and
 * writing walk. A field added to the class is neither read nor written back until it has a row
 * there.
 */
#include "english/model/SVKEReadingParagraphModelDataModel.h"

#include "foundation/model/SVFieldTable.h"

namespace {

using P = SVKEReadingParagraphModelDataModel;

const SVFieldTable<P, 15> kParagraphKeys{{
    {"detId", &P::detId},
    {"unitId", &P::unitId},
    {"status", &P::status},
    {"wnum", &P::wnum},
    {"workId", &P::workId},
    {"bookId", &P::bookId},
    {"ntype", &P::ntype},
    {"cid", &P::cid},
    {"courseCont", &P::courseCont},
    {"paperId", &P::paperId},
    {"wid", &P::wid},
    {"courseFile", &P::courseFile},
    {"workNum", &P::workNum},
    {"workName", &P::workName},
    {"ploidy", &P::ploidy},
}};

}  // namespace

void SVKEReadingParagraphModelDataModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Clearing comes first so that an object read a second time keeps nothing from the earlier
  // dictionary, even when the new value is not an object.
  svSetFields(*this, kParagraphKeys, std::nullopt);
  if (dict.is_object()) svReadFields(dict, *this, kParagraphKeys);
}

rt::Json SVKEReadingParagraphModelDataModel::toDictionary() const {
  return svDictionaryWithBase<SVModel>(*this, kParagraphKeys);
}
