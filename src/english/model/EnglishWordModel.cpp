/*
 * Reads and writes the word fields through one table of keys, so a reply and the dictionary made
 * from it use the same names. A new field needs a member, a row here and a higher count.
 */
#include "english/model/EnglishWordModel.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<EnglishWordModel, 13> kWordKeys{{
    {"unitId", &EnglishWordModel::unitId},
    {"symbol", &EnglishWordModel::symbol},
    {"wordPic", &EnglishWordModel::wordPic},
    {"wordFile", &EnglishWordModel::wordFile},
    {"bookId", &EnglishWordModel::bookId},
    {"wordType", &EnglishWordModel::wordType},
    {"sentFile", &EnglishWordModel::sentFile},
    {"wId", &EnglishWordModel::wId},
    {"words", &EnglishWordModel::words},
    {"ord", &EnglishWordModel::ord},
    {"pretations", &EnglishWordModel::pretations},
    {"syllable", &EnglishWordModel::syllable},
    {"sentences", &EnglishWordModel::sentences},
}};

}  // namespace

// Fields are cleared first, so reading a second reply without "symbol" leaves no old symbol
// behind; a non-object leaves every field unset.
void EnglishWordModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svSetFields(*this, kWordKeys, std::nullopt);
  if (dict.is_object()) svReadFields(dict, *this, kWordKeys);
}

rt::Json EnglishWordModel::toDictionary() const {
  return svDictionaryWithBase<SVModel>(*this, kWordKeys);
}
