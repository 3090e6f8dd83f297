#pragma once

// SVKESDataController: the English module's data controller. GETs go by
// request type through the inherited request queue with the module session's
// "openid", "clientip", "client_id" and "access_token" on top of the
// caller's parameters, and come back through the module's reply check
// (SVKERequestDataAn): a model of the type's class, the raw reply dictionary
// for a refusal, or a failure (no reply, a body that is not JSON). POSTs send
// a JSON body to the type's URL and succeed only with "ret" "0" (text or
// number); another "ret" fails with the reply's "msg" as domain and its
// "errcode" as code, a body that is not a JSON object fails as not JSON.
//
// The delegate hears exactly one finish or failure per request that was
// sent, on the main thread; a request still out keeps the controller alive.
// Made by make<SVKESDataController>(); main queue only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class SVKESDataController : public SVHTTPRequestCon {
 public:
  static constexpr double kPostTimeOutSeconds = 30;

  static std::shared_ptr<SVKESDataController> create() { return make<SVKESDataController>(); }
  std::string className() const override { return "SVKESDataController"; }
  void init() override;

  // False for the POST types (1 to 7), a type the table lacks, or no network
  // (the delegate has then heard the failure).
  bool httpRequestForType(std::int32_t type, const rt::Json& keyParams, const rt::Json& otherInfo = nullptr);
  // Sends the JSON body as it is; a type that is not a POST type is refused
  // through the delegate's failure with the user info.
  void postRequestbody(const std::string& body, std::int32_t type, const rt::Json& otherInfo = nullptr);

  // The session's four values, read now.
  static rt::Json buildBaseParams();
  // The reply model class of a type; none when the table has no model for it.
  static AnswerClass theModelClassOfType(std::int32_t type);

  // The model class of the GET last started.
  const AnswerClass& myClass() const { return myClass_; }

 private:
  AnswerClass myClass_;
};
