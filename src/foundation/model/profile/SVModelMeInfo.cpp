/*
 * Reads and writes the profile answer through one key table, on top of SVModel's own dictionary
 * handling. Reading clears the fields, fills them from the reply and then replaces nulls with
 * empty text, so a null that came in is written back as "".
 */
#include "foundation/model/profile/SVModelMeInfo.h"

#include "foundation/model/SVFieldTable.h"

namespace {

const SVFieldTable<SVModelMeInfo, 25> kMeInfoKeys{{
    {"msg", &SVModelMeInfo::msg},
    {"ret", &SVModelMeInfo::ret},
    {"birthday", &SVModelMeInfo::birthday},
    {"language", &SVModelMeInfo::language},
    {"myselfIntroduce", &SVModelMeInfo::myselfIntroduce},
    {"sex", &SVModelMeInfo::sex},
    {"realName", &SVModelMeInfo::realName},
    {"schoolInfo", &SVModelMeInfo::schoolInfo},
    {"homePage", &SVModelMeInfo::homePage},
    {"constellation", &SVModelMeInfo::constellation},
    {"bloodType", &SVModelMeInfo::bloodType},
    {"classInfo", &SVModelMeInfo::classInfo},
    {"email", &SVModelMeInfo::email},
    {"phone", &SVModelMeInfo::phone},
    {"mobile", &SVModelMeInfo::mobile},
    {"nowAddress", &SVModelMeInfo::nowAddress},
    {"avatar", &SVModelMeInfo::avatar},
    {"userRole", &SVModelMeInfo::userRole},
    {"errcode", &SVModelMeInfo::errcode},
    {"homeTown", &SVModelMeInfo::homeTown},
    {"birthdayType", &SVModelMeInfo::birthdayType},
    {"qq", &SVModelMeInfo::qq},
    {"data", &SVModelMeInfo::data},
    {"connAddress", &SVModelMeInfo::connAddress},
    {"userId", &SVModelMeInfo::userId},
}};

}  // namespace

void SVModelMeInfo::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Must come before the early return: an empty or non-object reply then leaves every field unset
  // instead of showing the previous profile.
  svSetFields(*this, kMeInfoKeys, std::nullopt);
  if (!dict.is_object() || dict.empty()) return;
  svReadFields(dict, *this, kMeInfoKeys);
  // A second pass over the same table separates null from absent. For {"qq": null, "sex": "1"}, qq
  // becomes "", sex stays "1" and email, which has no key, remains unset.
  for (const auto& entry : kMeInfoKeys) {
    SVField& field = this->*entry.field;
    if (field && field->is_null()) field = rt::Json("");
  }
}

rt::Json SVModelMeInfo::toDictionary() const { return svDictionaryWithBase<SVModel>(*this, kMeInfoKeys); }
