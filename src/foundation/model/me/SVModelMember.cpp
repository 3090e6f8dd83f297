/*
 * Reads and writes two kinds of member through fixed key tables. Each table drives clearing,
 * reading and writing alike, so a field listed there takes part in all three. The models differ in
 * their base part: the first leaves SVModel's dictionary keys out, the second includes them in
 * both directions.
 */
#include "foundation/model/me/SVModelMember.h"

#include "foundation/model/SVFieldTable.h"

namespace {

// The count in the type matches the rows below; change both together.
const SVFieldTable<SVModelMember, 11> kMemberKeys{{
    {"avatar", &SVModelMember::avatar},
    {"sex", &SVModelMember::sex},
    {"userId", &SVModelMember::userId},
    {"birthday", &SVModelMember::birthday},
    {"userName", &SVModelMember::userName},
    {"type", &SVModelMember::type},
    {"userRole", &SVModelMember::userRole},
    {"duties", &SVModelMember::duties},
    {"mduties", &SVModelMember::mduties},
    {"classId", &SVModelMember::classId},
    {"isadmin", &SVModelMember::isadmin},
}};

const SVFieldTable<SVModelClassMember, 6> kClassMemberKeys{{
    {"avatar", &SVModelClassMember::avatar},
    {"duties", &SVModelClassMember::duties},
    {"userRole", &SVModelClassMember::userRole},
    {"userId", &SVModelClassMember::userId},
    {"userName", &SVModelClassMember::userName},
    {"isadmin", &SVModelClassMember::isadmin},
}};

}  // namespace

void SVModelMember::initWithDictionary(const rt::Json& dict) {
  init();
  // Empties every listed field before reading, so a reused object cannot keep a value from an
  // earlier dictionary.
  svSetFields(*this, kMemberKeys, std::nullopt);
  svReadFields(dict, *this, kMemberKeys);
}

rt::Json SVModelMember::toDictionary() const {
  rt::Json dict = rt::Json::object();
  svWriteFields(dict, *this, kMemberKeys);
  return dict;
}

void SVModelClassMember::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  svSetFields(*this, kClassMemberKeys, std::nullopt);
  svReadFields(dict, *this, kClassMemberKeys);
}

rt::Json SVModelClassMember::toDictionary() const {
  return svDictionaryWithBase<SVModel>(*this, kClassMemberKeys);
}
