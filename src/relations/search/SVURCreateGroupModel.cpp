/*
 * Converts a whole group-creation reply to and from its dictionary, handing "data" to the nested
 * model.
 */
#include "relations/search/SVURCreateGroupModel.h"

#include "platform/runtime/values/JsonValue.h"

void SVURCreateGroupModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  // Cleared first so that reusing the object cannot keep a value from an earlier reply whose key
  // is now absent.
  errcode.reset();
  msg.reset();
  ret.reset();
  readField(dict, "errcode", errcode);
  data = SVURCreateGroupDataModel::createWithDictionary(rt::valueForKey(dict, "data"));
  readField(dict, "msg", msg);
  readField(dict, "ret", ret);
}

rt::Json SVURCreateGroupModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  writeField(dict, "errcode", errcode);
  if (data) dict["data"] = data->toDictionary();
  writeField(dict, "msg", msg);
  writeField(dict, "ret", ret);
  return dict;
}
