/*
 * Converts search parameters to and from a dictionary, leaving out optional settings that are
 * unset.
 */
#include "relations/search/SVURGroupSearchParam.h"

#include "platform/runtime/values/JsonValue.h"

void SVURGroupSearchParam::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  search.reset();
  const rt::Json& text = rt::valueForKey(dict, "search");
  // Whatever JSON type arrives is turned into text, so search holds a string or nothing.
  if (!text.is_null()) search = rt::Json(rt::stringValue(text));
  auto number = [&](const char* key) { return rt::intValue(rt::valueForKey(dict, key)); };
  groupType = number("groupType");
  period = number("period");
  order = number("order");
  page = number("page");
  pagesize = number("pagesize");
}

rt::Json SVURGroupSearchParam::toDictionary() const {
  rt::Json dict = rt::Json::object();
  writeField(dict, "search", search);
  dict["groupType"] = groupType;
  for (const auto& [key, value] : {std::pair{"period", period}, std::pair{"order", order}, std::pair{"page", page},
                                   std::pair{"pagesize", pagesize}}) {
    // Here 0 means unset: with page 2, pagesize 20 and the others 0, only "page" and "pagesize"
    // are added.
    if (value != 0) dict[key] = value;
  }
  return dict;
}
