/*
 * Holds one page of notices with its paging values. Reading replaces the whole page: the list is
 * made anew and the three values are cleared first, so a key missing from this reply cannot keep
 * the previous page's value.
 */
#include "relations/notice/SVNoticeDataModel.h"

#include "platform/runtime/values/JsonValue.h"

void SVNoticeDataModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  noticeLits = make<SVNotificationModels>();
  const rt::Json& notices = rt::valueForKey(dict, "noticeLits");
  if (notices.is_array()) noticeLits->addValueWithArray(notices);
  count.reset();
  next_time.reset();
  total.reset();
  readField(dict, "count", count);
  readField(dict, "next_time", next_time);
  readField(dict, "total", total);
}

rt::Json SVNoticeDataModel::toDictionary() const {
  rt::Json dict = SVModel::toDictionary();
  dict["noticeLits"] = noticeLits ? noticeLits->toArray() : rt::Json::array();
  writeField(dict, "count", count);
  writeField(dict, "next_time", next_time);
  writeField(dict, "total", total);
  return dict;
}
