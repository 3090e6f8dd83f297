#pragma once

// The property the reply-analyser fuzzer checks, shared with the test that
// replays its corpus: the request layer's analysis of an API reply body (the
// first input byte picks the answer class and whether the request is the
// token request; the rest is the body) never crashes, and a body that is no
// JSON object is never analysed into a success. Answers false on a broken
// property.

#include <cstdint>
#include <string_view>

#include "foundation/model/profile/SVModelUserInfo.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestDataAn.h"
#include "request/login/SVModelSchools.h"

namespace reply_fuzz {

inline AnswerClass answerClassFor(uint8_t pick) {
  switch (pick % 4) {
    case 0:
      return AnswerClass::none();
    case 1:
      return AnswerClass::dictionary();
    case 2:
      return AnswerClass::of<SVModelUserInfo>();
    default:
      return AnswerClass::of<SVModelSchools>();
  }
}

inline bool analyseReply(std::string_view input) {
  if (input.empty()) return true;
  const auto pick = static_cast<uint8_t>(input[0]);
  const std::int32_t type = (pick & 4) != 0 ? SVRequestDataAn::kTokenRequestType : 101;
  const std::string_view body = input.substr(1);
  const RequestResult result = SVRequestDataAn::dataAnalysisWithClass(answerClassFor(pick), type, body, nullptr);
  const auto parsed = rt::parseJson(body);
  const bool isObject = parsed && parsed->is_object();
  if (!isObject && (result.isObject() || result.isDictionary())) return false;
  return true;
}

}  // namespace reply_fuzz
