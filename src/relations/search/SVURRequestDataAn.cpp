#include "relations/search/SVURRequestDataAn.h"

#include "foundation/model/SVClassModel.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVNetWorkError.h"

RequestResult SVURRequestDataAn::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                          const AnswerClass& anClass,
                                                                          std::int32_t /*type*/) const {
  const rt::Json& errcode = dict ? rt::valueForKey(*dict, "errcode") : rt::valueForKey(nullptr, "errcode");
  const rt::Json& ret = dict ? rt::valueForKey(*dict, "ret") : rt::valueForKey(nullptr, "ret");
  if (!dict || (errcode.is_null() && ret.is_null())) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoEnvelopeMessage, kNoEnvelopeCode));
  }
  if (rt::intValue(errcode) != 0 || rt::intValue(ret) != 0) {
    return RequestResult::error(SVNetWorkError::networkErrorWithMessage(rt::valueForKey(*dict, "msg"), errcode));
  }
  if (anClass.kind() == AnswerClass::Kind::Dictionary) return RequestResult::dictionary(*dict);
  return RequestResult::object(SVClassModel::createWithDictionary(dict));
}
