/*
 * Turns away a reply without a JSON dictionary before anything reads it, and leaves the verdict on
 * the others to the base class's envelope check that tolerates missing keys.
 */
#include "friendzone/data/SVFZRequestDataAn.h"


RequestResult SVFZRequestDataAn::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                           const AnswerClass& anClass,
                                                                           std::int32_t /*type*/) const {
  if (!dict) return RequestResult::error(rt::Status::Error(kNoJsonDomain, kNoJsonCode, ""));
  return checkEnvelopeReadingMissingKeysAsZero(dict, anClass);
}
