/*
 * Converts a new group's settings to and from a dictionary, with the integers and the optional
 * texts treated differently.
 */
#include "relations/search/SVURGroupCreateParam.h"

#include "platform/runtime/values/JsonValue.h"

void SVURGroupCreateParam::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  auto number = [&](const char* key) { return rt::intValue(rt::valueForKey(dict, key)); };
  groupType = number("groupType");
  groupArea = number("groupArea");
  groupSize = number("groupSize");
  groupVerify = number("groupVerify");
  groupDues = number("groupDues");
  period = number("period");
  schoolId = number("schoolId");
  // Texts need clearing before a second read, while the integers above are assigned on every read.
  groupName.reset();
  groupDesc.reset();
  groupNote.reset();
  readField(dict, "groupName", groupName);
  readField(dict, "groupDesc", groupDesc);
  readField(dict, "groupNote", groupNote);
}

rt::Json SVURGroupCreateParam::toDictionary() const {
  rt::Json dict = rt::Json::object();
  dict["groupType"] = groupType;
  dict["groupArea"] = groupArea;
  writeField(dict, "groupName", groupName);
  writeField(dict, "groupDesc", groupDesc);
  writeField(dict, "groupNote", groupNote);
  // Integers are written even when 0, so a default object gives seven number keys and no text
  // keys.
  dict["groupSize"] = groupSize;
  dict["groupVerify"] = groupVerify;
  dict["groupDues"] = groupDues;
  dict["period"] = period;
  dict["schoolId"] = schoolId;
  return dict;
}
