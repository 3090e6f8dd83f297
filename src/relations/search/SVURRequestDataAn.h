#pragma once

// SVURRequestDataAn: the reply check of the relation searches and requests.
// A body that is no JSON object is the error "服务器出错" / 99999; a non-zero
// "errcode" or "ret" (a missing key reads as 0, so a reply with neither
// passes) is an error with the reply's "msg" (or the errcode's text) and the
// errcode's value; otherwise the reply dictionary for the dictionary answer
// class, else the envelope from which the request layer builds the answer
// model.
// Used through its class object; stateless and thread-safe.

#include "request/core/SVRequestDataAn.h"

class SVURRequestDataAn : public SVRequestDataAn {
 public:
  static const SVRequestDataAnClass& analyserClass() { return classOf<SVURRequestDataAn>(); }
  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override;
};
