/*
 * Sorts a GET reply into an error, the raw dictionary or a model envelope, testing for a refusal
 * before the expected class is looked at.
 */
#include "english/request/SVKERequestDataAn.h"

#include "foundation/model/SVClassModel.h"
#include "platform/runtime/values/JsonValue.h"

RequestResult SVKERequestDataAn::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                          const AnswerClass& anClass,
                                                                          std::int32_t type) const {
  if (!dict) return RequestResult::error(rt::Status::Error(kNotJsonMessage, kNotJsonCode, ""));
  // Either code being nonzero is enough: "errcode" 0 with "ret" 5 still returns the raw
  // dictionary.
  if (rt::intValue(rt::valueForKey(*dict, "errcode")) != 0 || rt::intValue(rt::valueForKey(*dict, "ret")) != 0) {
    return RequestResult::dictionary(*dict);
  }
  const bool modelClass = anClass.kind() == AnswerClass::Kind::Models || anClass.kind() == AnswerClass::Kind::Model;
  if (!modelClass) return RequestResult::dictionary(*dict);
  // This type has no inner payload to unpack, so the envelope carries the whole reply as its
  // infos.
  if (type == kTokenRequestType) {
    auto envelope = SVClassModel::create();
    envelope->setInfos(dict);
    return RequestResult::object(envelope);
  }
  return RequestResult::object(SVClassModel::createWithDictionary(dict));
}
