#pragma once

// SVRequestConnection: one API request, a form request built from the request
// description that a handle class gives for a request type and parameters.
//   POST: the OAuth fields in the query, the parameters as form fields
//         (URL-encoded, or multipart once a file field is attached); 60 s.
//   GET:  the parameters and then the OAuth fields in the query; 30 s.
// Every query key and value is percent-escaped, so "&", "=" or a space inside
// a value arrives as that value. A GET always has "?" after its path, even
// with an empty query.
//
// The connection is its own HTTP delegate. When the reply arrives it writes
// "https-->:<URL>" to the request log and hands the body to the reply analysis
// (SVRequestDataAn, or the analyser class it was given) on the HTTP worker,
// which holds the bytes (the reply's reader), so the reply comes to the main
// queue analysed; there it calls exactly one of its blocks: the completion block
// with a model or dictionary; the failure block with the analysis's error, or
// with no error for an empty body, or with the HTTP client's error for a
// transport failure (time-out, no connection, cancellation). A connection made
// without a completion block keeps no blocks and reports nothing. The blocks
// are released once one has run.
//
// Made with make_shared (by the requestWithType / requestGetWithType
// shorthands, or allocated, given its analyser and handle classes, then
// initialised) and shared; the request queue and its blocks keep it alive
// until it has reported. Main queue, like every HttpRequest.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/net/http/FormDataRequest.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "request/core/AnswerClass.h"
#include "request/core/SVRequestDataAn.h"
#include "request/core/SVRequestHandle.h"
#include "request/core/RequestResult.h"

class SVRequestConnection : public net::FormDataRequest, public net::HttpRequestDelegate {
 public:
  using FinishBlock = std::function<void(const std::shared_ptr<SVRequestConnection>&, const RequestResult&)>;
  using FailedBlock =
      std::function<void(const std::shared_ptr<SVRequestConnection>&, const std::optional<rt::Status>&)>;

  static constexpr double kPostTimeOutSeconds = 60;

  // An uninitialised connection; one of the init operations makes it usable.
  SVRequestConnection();

  // POST and GET forms; false (the connection is unusable) when the handle
  // gives no URL or the URL cannot be sent to.
  bool initWithRequestType(std::int32_t type, const rt::Json& params);
  bool initWithGetRequestType(std::int32_t type, const rt::Json& params);
  // The same, then the answer class and the blocks (kept only with a completion block).
  bool initWithRequestType(std::int32_t type, const rt::Json& params, const AnswerClass& anClass,
                           FinishBlock completed, FailedBlock failed);
  bool initWithRequestGetType(std::int32_t type, const rt::Json& params, const AnswerClass& anClass,
                              FinishBlock completed, FailedBlock failed);
  // A new connection, or null when it cannot be initialised.
  static std::shared_ptr<SVRequestConnection> requestWithType(std::int32_t type, const rt::Json& params,
                                                              const AnswerClass& anClass, FinishBlock completed,
                                                              FailedBlock failed);
  static std::shared_ptr<SVRequestConnection> requestGetWithType(std::int32_t type, const rt::Json& params,
                                                                 const AnswerClass& anClass, FinishBlock completed,
                                                                 FailedBlock failed);

  // HTTP delegate calls (main queue).
  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;

 protected:
  // The log line and the reply analysis, with what they need copied, for a
  // connection with a completion block.
  net::HttpReplyReader replyReader() override;

 public:

  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  // Present for callers; never set or read by the request layer.
  std::int32_t dataType() const { return dataType_; }
  // No caller: kept because callers may tag a connection with a data type.
  void setDataType(std::int32_t dataType) { dataType_ = dataType; }
  const AnswerClass& anClass() const { return anClass_; }
  const SVRequestDataAnClass& ObjAnClass() const { return ObjAnClass_; }
  void setObjAnClass(SVRequestDataAnClass analyser) { ObjAnClass_ = std::move(analyser); }
  const SVRequestHandleClass& ObjHaClass() const { return ObjHaClass_; }
  void setObjHaClass(SVRequestHandleClass handle) { ObjHaClass_ = std::move(handle); }

 private:
  std::shared_ptr<SVRequestConnection> self();
  // The description's URL and parameters; nothing without a URL.
  std::optional<rt::Json> description(std::int32_t type, const rt::Json& params);
  bool useURL(std::string url);
  void keepBlocks(const AnswerClass& anClass, FinishBlock completed, FailedBlock failed);
  // Main queue: runs the one block the result calls for, then drops both.
  void deliver(const RequestResult& result);

  FinishBlock reqeustFinish_;
  FailedBlock reqeustFailed_;
  AnswerClass anClass_;
  std::int32_t type_ = 0;
  std::int32_t dataType_ = 0;
  SVRequestDataAnClass ObjAnClass_;
  SVRequestHandleClass ObjHaClass_;
};
