#pragma once

// SVKERequestDataAn: the English module's reply check for its GETs. A reply
// whose "errcode" or "ret" is not 0 comes back as the raw reply dictionary
// (the screens tell a refusal from a model by the result's kind); a reply
// with both 0 or missing becomes the envelope of its model (for type 100 the
// whole reply is the payload). A body that is not a JSON object is a failure
// ("服务器返回的数据无法解析"), never an empty model.
//
// Used through its class object; stateless, thread-safe.

#include <cstdint>

#include "request/core/SVRequestDataAn.h"

class SVKERequestDataAn : public SVRequestDataAn {
 public:
  static constexpr const char* kNotJsonMessage = "服务器返回的数据无法解析";
  static constexpr long kNotJsonCode = 99998;

  static const SVRequestDataAnClass& analyserClass() { return classOf<SVKERequestDataAn>(); }

  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override;
};
