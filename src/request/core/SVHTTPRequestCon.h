#pragma once

// SVHTTPRequestCon: the base of the data controllers. doGetRequest and
// doPostRequest check the network, build one request connection for a
// request type with the controller's handle and analyser classes, queue it,
// and relay its outcome to the controller's delegate through the
// controller's own finishRequestDatas / failedRequestDatas, which subclasses
// override to post-process a result before calling the inherited operation.
// For each request that reaches the controller the delegate hears exactly one
// of the two, on the main thread; an error result handed to
// finishRequestDatas reaches the delegate as a failure.
//
// A data controller subclass sets its handle class (ObjHaClass, SVRequestHandle
// when none) and analyser class (ObjAnClass, SVRequestDataAn when none) in its
// init. Made by SVRequestController::make<T>(); main queue only. Failures are
// values: a sending operation answers NO when nothing was queued.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "request/core/AnswerClass.h"
#include "request/core/SVRequestController.h"
#include "request/core/SVRequestDataAn.h"
#include "request/core/SVRequestHandle.h"
#include "request/core/RequestResult.h"

class SVRequestConnection;

class SVHTTPRequestCon : public SVRequestController {
 public:
  static constexpr const char* kNoNetworkMessage = "当前网络不可用,请检查你的网络设置。";
  // The POST parameter naming a picture file, and the file field it is sent as.
  static constexpr const char* kPictureParam = "pic";
  static constexpr const char* kPictureField = "headimage";

  static std::shared_ptr<SVHTTPRequestCon> create() { return make<SVHTTPRequestCon>(); }
  std::string className() const override { return "SVHTTPRequestCon"; }

  // Sends the type as a GET / POST with the parameters (null or an object),
  // decoding the reply into the answer class; the user info comes back with
  // the answer. YES when a connection was queued. With no network the
  // delegate hears the failure before this returns NO. A POST whose "pic"
  // names a readable image also sends that file as "headimage".
  bool doGetRequest(const rt::Json& params, const AnswerClass& anClass, std::int32_t type,
                    const rt::Json& userInfo = nullptr);
  bool doPostRequest(const rt::Json& params, const AnswerClass& anClass, std::int32_t type,
                     const rt::Json& userInfo = nullptr);
  // The network check: YES with a network; otherwise the delegate hears
  // failedRequestDatas (null request and user info, the no-network error).
  bool doSelectNetWork();

  // Relays a result: an error goes to the delegate's failedRequestDatas;
  // anything else becomes dataSouces and goes to its finishRequestDatas.
  virtual void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                  const RequestResult& result);
  virtual void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                                  const std::optional<rt::Status>& error);

  // The answer class of the last request sent.
  const AnswerClass& anClass() const { return anClass_; }
  // The last successful result relayed to the delegate.
  const RequestResult& dataSouces() const { return dataSouces_; }
  void setDataSouces(RequestResult result) { dataSouces_ = std::move(result); }
  const SVRequestDataAnClass& ObjAnClass() const { return ObjAnClass_; }
  void setObjAnClass(SVRequestDataAnClass analyser) { ObjAnClass_ = std::move(analyser); }
  const SVRequestHandleClass& ObjHaClass() const { return ObjHaClass_; }
  void setObjHaClass(SVRequestHandleClass handle) { ObjHaClass_ = std::move(handle); }

 protected:
  // Each connection of this controller, made and not yet started: where a
  // controller bounds its replies tighter than the request layer does.
  virtual void prepareConnection(SVRequestConnection& /*connection*/) {}

 private:
  bool send(bool post, const rt::Json& params, const AnswerClass& anClass, std::int32_t type,
            const rt::Json& userInfo);

  AnswerClass anClass_;
  RequestResult dataSouces_;
  SVRequestDataAnClass ObjAnClass_;
  SVRequestHandleClass ObjHaClass_;
};
