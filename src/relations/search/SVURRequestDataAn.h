#pragma once

// SVURRequestDataAn: the reply check of the relation searches and requests.
// A non-zero "errcode" or "ret" is an error with the reply's "msg" (or the
// errcode's text) and the errcode's value; a reply without either key is the
// error "服务器出错" / 99999, as everywhere else in the client; otherwise the
// reply dictionary for the dictionary answer class, else the envelope from
// which the request layer builds the answer model.
// Used through its class object; stateless and thread-safe.

#include "request/core/SVRequestDataAn.h"

class SVURRequestDataAn : public SVRequestDataAn {
 public:
  static const SVRequestDataAnClass& analyserClass() { return classOf<SVURRequestDataAn>(); }
  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override;
};
