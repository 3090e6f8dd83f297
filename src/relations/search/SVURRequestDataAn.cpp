/*
 * Turns a missing reply dictionary into an error result first, so that the shared envelope check
 * is reached only with a non-null pointer; the request type plays no part in the decision.
 */
#include "relations/search/SVURRequestDataAn.h"

#include "request/core/SVNetWorkError.h"

RequestResult SVURRequestDataAn::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                          const AnswerClass& anClass,
                                                                          std::int32_t /*type*/) const {
  // A body that is no JSON object is no success.
  if (!dict) return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoEnvelopeMessage, kNoEnvelopeCode));
  return checkEnvelopeReadingMissingKeysAsZero(dict, anClass);
}
