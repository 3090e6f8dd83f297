#include "relations/contact/SVURContactRequestDataAn.h"

#include "foundation/model/SVClassModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVNetWorkError.h"

RequestResult SVURContactRequestDataAn::dataAnalysisCutomerActionWithDictionary(
    const std::shared_ptr<const rt::Json>& dict, const AnswerClass& anClass, std::int32_t type) const {
  (void)type;
  if (!dict) return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoReplyMessage, kNoReplyCode));
  const rt::Json& errcode = rt::valueForKey(*dict, "errcode");
  const rt::Json& ret = rt::valueForKey(*dict, "ret");
  // A reply without the envelope is no success, whatever its body says.
  if (errcode.is_null() && ret.is_null()) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoEnvelopeMessage, kNoEnvelopeCode));
  }
  if (rt::intValue(errcode) != 0 || rt::intValue(ret) != 0) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(rt::valueForKey(*dict, "msg"), errcode));
  }
  if (anClass.kind() == AnswerClass::Kind::Dictionary) return RequestResult::dictionary(*dict);
  return RequestResult::object(SVClassModel::createWithDictionary(dict));
}
