#pragma once

// SVRequestDataAn: the reply analysis. It turns the body of a finished API
// request into what its sender asked for: it parses the JSON, checks the
// envelope ("errcode" and "ret" both 0; "msg" the text for the user; "data"
// the payload) and builds the answer model from the payload:
//   empty body                  nothing (logged);
//   no JSON object, or "errcode"/"ret" missing or null
//                               error "服务器出错" / 99999;
//   non-zero "errcode" or "ret" error with "msg" as domain and "errcode" as code;
//   success                     the reply dictionary (answer class dictionary
//                               or none/other), or a model or list model
//                               built from "data" whose classMdel holds the
//                               envelope without its payload.
// A failed check writes "back --->  <body>" to the request log.
//
// The envelope check is the replaceable step: feature areas derive analysers
// that replace only dataAnalysisCutomerActionWithDictionary, and a data
// controller names its analyser class by its class object (analyserClass()
// here, classOf<T>() for a subclass). Values are taken by their integer value
// ("0", "00" and 0 are all 0, and so is a text that does not start with a
// number).
//
// Stateless and thread-safe: the analysis runs on the HTTP worker, once per
// reply, and never touches the interface.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/core/Json.h"
#include "request/core/AnswerClass.h"
#include "request/core/SVClassObject.h"
#include "request/core/RequestResult.h"

class SVRequestDataAn;
using SVRequestDataAnClass = std::shared_ptr<const SVRequestDataAn>;

class SVRequestDataAn {
 public:
  // The envelope check's error for a reply without an envelope.
  static constexpr const char* kNoEnvelopeMessage = "服务器出错";
  static constexpr const char* kNoEnvelopeCode = "99999";
  // The request type whose envelope keeps the whole reply as its payload.
  static constexpr std::int32_t kTokenRequestType = 100;

  virtual ~SVRequestDataAn() = default;

  static const SVRequestDataAnClass& analyserClass();
  template <typename T>
  static const SVRequestDataAnClass& classOf() {
    return svClassObject<SVRequestDataAn, T>();
  }

  // The whole analysis of one reply body, with the analyser class's envelope
  // check (SVRequestDataAn's when null).
  static RequestResult dataAnalysisWithClass(const AnswerClass& anClass, std::int32_t type, std::string_view body,
                                               const SVRequestDataAnClass& objAnClass);

  // The envelope check of the reply dictionary (null when the body was no
  // JSON object): an error, the dictionary itself (answer class dictionary),
  // or the envelope (SVClassModel) whose payload points into `dict`.
  virtual RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                  const AnswerClass& anClass,
                                                                  std::int32_t type) const;

 protected:
  // The check most areas' own analysers make of a reply dictionary: a
  // non-zero "errcode" or "ret" (a missing key reads as 0, so a reply with
  // neither passes) is an error with "msg" (the errcode's text when there is
  // none, the "ret" text when the errcode is missing too) as domain and the
  // errcode's value as code (0 when only "ret" failed); a success is the dictionary itself for the dictionary answer
  // class, else the envelope.
  static RequestResult checkEnvelopeReadingMissingKeysAsZero(const std::shared_ptr<const rt::Json>& dict,
                                                             const AnswerClass& anClass);
};
