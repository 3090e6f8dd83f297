#include "friendzone/data/SVFZRequestDataAn.h"

#include "foundation/model/SVClassModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVNetWorkError.h"

RequestResult SVFZRequestDataAn::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                           const AnswerClass& anClass,
                                                                           std::int32_t /*type*/) const {
  if (!dict) return RequestResult::error(rt::Status::Error(kNoJsonDomain, kNoJsonCode, ""));
  const rt::Json& errcode = rt::valueForKey(*dict, "errcode");
  const rt::Json& ret = rt::valueForKey(*dict, "ret");
  if (errcode.is_null() && ret.is_null()) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoEnvelopeMessage, kNoEnvelopeCode));
  }
  if (rt::intValue(errcode) != 0 || rt::intValue(ret) != 0) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(rt::valueForKey(*dict, "msg"),
                                                                        rt::intValue(errcode) != 0 ? errcode : ret));
  }
  if (anClass.kind() == AnswerClass::Kind::Dictionary) return RequestResult::dictionary(*dict);
  return RequestResult::object(SVClassModel::createWithDictionary(dict));
}
