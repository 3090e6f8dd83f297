/*
 * Copies one homework row into a flat state object, with "detId" becoming the homeworkId that
 * toggleShow and isShown search by; isShow is not read from the row, so the state starts
 * collapsed.
 */
#include "english/homework/SVKESHHGHomework.h"

#include "platform/runtime/values/JsonValue.h"

SVKESHHGHomework SVKESHHGHomework::fromRow(const rt::Json& row) {
  auto field = [&row](const char* key) -> const rt::Json& { return rt::valueForKey(row, key); };
  SVKESHHGHomework h;
  h.homeworkId = rt::intValue(field("detId"));
  h.msgcont = rt::stringValue(field("msgcont"));
  h.msgType = rt::intValue(field("msgType"));
  h.ispatch = rt::intValue(field("ispatch"));
  h.remarkType = rt::intValue(field("remarkType"));
  h.remark = rt::stringValue(field("remark"));
  h.ntype = rt::intValue(field("ntype"));
  h.score = static_cast<float>(rt::intValue(field("score")));
  h.status = rt::intValue(field("status"));
  h.workId = rt::intValue(field("workId"));
  h.workName = rt::stringValue(field("workName"));
  h.workNum = rt::intValue(field("workNum"));
  // The times are read as 64-bit numbers, since a 32-bit reading ends at 2147483647.
  h.addTime = rt::longLongValue(field("addTime"));
  h.endTime = rt::longLongValue(field("endTime"));
  return h;
}
