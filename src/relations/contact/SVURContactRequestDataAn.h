#pragma once

// SVURContactRequestDataAn: the reply analyser of the contact data
// controller. No reply dictionary is the error "服务器出错" / 10001; a
// non-zero "errcode" or "ret" (a missing key counts as 0, so a reply with
// neither passes) is an error whose domain is the reply's "msg" and whose code its "errcode";
// otherwise the reply dictionary itself for the dictionary answer class,
// else the envelope for the request layer to build the answer model from.
//
// Used only through its class object; stateless and thread-safe.

#include "request/core/SVRequestDataAn.h"

class SVURContactRequestDataAn : public SVRequestDataAn {
 public:
  static constexpr const char* kNoReplyMessage = "服务器出错";
  static constexpr const char* kNoReplyCode = "10001";

  static const SVRequestDataAnClass& analyserClass() { return classOf<SVURContactRequestDataAn>(); }

  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override;
};
