/*
 * Turns reply text into an envelope record. The factory and a repeated init both clear the record
 * and then hand over to one parser, which reads the codes, message and payload through shared
 * typed getters.
 */
#include "foundation/model/legacy/SVJsonData.h"

#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/values/JsonValue.h"

std::shared_ptr<SVJsonData> SVJsonData::jsonDataWithJsonString(std::string_view text) {
  auto reply = std::make_shared<SVJsonData>();
  reply->initWithJsonString(text);
  return reply;
}

void SVJsonData::initWithJsonString(std::string_view text) {
  ret = 0;
  errorcode = 0;
  msg.reset();
  data.reset();
  parserJsonString(text);
}

// Assigns all four reply fields on every path, so calling it directly on a used record leaves
// nothing from the previous text.
void SVJsonData::parserJsonString(std::string_view text) {
  // A top-level value that is not an object reads like an empty reply.
  rt::Json reply = rt::parseJson(text).value_or(rt::Json());
  ret = SVCommonServe::getIntValueFromDictionary(reply, "ret");
  errorcode = SVCommonServe::getIntValueFromDictionary(reply, "errorcode");
  if (auto text = SVCommonServe::getNSStringValueFromDictionary(reply, "msg")) {
    msg = text->get<std::string>();
  } else {
    msg.reset();
  }
  data = SVCommonServe::getNSArrayValueFromDictionary(reply, "data");
  // The dictionary form is tried only when no array was found; if neither getter yields a value,
  // data stays unset.
  if (!data) data = SVCommonServe::getNSDictionaryValueFromDictionary(reply, "data");
}
