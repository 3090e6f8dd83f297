#pragma once

// SVFZRequestDataAn: the envelope check of the friend-zone replies.
//   no JSON object                        error "json错误" / 100;
//   "errcode" not 0, or "ret" not 0       error with "msg" as domain (the code
//                                         as text when there is none) and
//                                         "errcode" as code (0 when only "ret"
//                                         failed); a missing key reads as 0,
//                                         so a reply with neither passes;
//   otherwise                             the reply dictionary (answer class
//                                         dictionary) or the envelope, from
//                                         which the request layer builds the
//                                         answer model out of "data".
// Stateless and thread-safe.

#include "request/core/SVRequestDataAn.h"

class SVFZRequestDataAn : public SVRequestDataAn {
 public:
  static constexpr const char* kNoJsonDomain = "json错误";
  static constexpr long kNoJsonCode = 100;

  static const SVRequestDataAnClass& analyserClass() { return classOf<SVFZRequestDataAn>(); }

  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override;
};
