/*
 * Maps a contact reply to a request result: a null dictionary becomes a fixed error, and every
 * other reply goes to the inherited envelope check.
 */
#include "relations/contact/SVURContactRequestDataAn.h"

#include "request/core/SVNetWorkError.h"

RequestResult SVURContactRequestDataAn::dataAnalysisCutomerActionWithDictionary(
    const std::shared_ptr<const rt::Json>& dict, const AnswerClass& anClass, std::int32_t /*type*/) const {
  if (!dict) return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoReplyMessage, kNoReplyCode));
  return checkEnvelopeReadingMissingKeysAsZero(dict, anClass);
}
