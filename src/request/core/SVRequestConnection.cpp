/*
 * Builds a POST or GET from a handle's description, then turns the HTTP outcome into one block
 * call. An init operation gets the description, sets the URL and only then keeps the blocks. The
 * reader from replyReader() logs and analyses the body away from the connection; requestFinished
 * picks up that reading or does the same work itself. Successes and failures both end in
 * deliver(), which empties the blocks before running one, and empty blocks are what later calls
 * test to stay silent.
 */
#include "request/core/SVRequestConnection.h"

#include "platform/net/http/HttpURL.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestLog.h"

namespace {

const rt::Json& entry(const rt::Json& description, const char* key) { return rt::valueForKey(description, key); }

// Null or non-object parameters add nothing. Pairs are appended without a check for repeats, so a
// key found in two sources appears twice in the query.
void appendParams(net::HttpParams& query, const rt::Json& params) {
  if (!params.is_object()) return;
  for (const auto& [key, value] : params.items()) query.emplace_back(key, rt::stringValue(value));
}

}  // namespace

SVRequestConnection::SVRequestConnection() : net::FormDataRequest("") {}

// Needs a shared owner: shared_from_this() throws when there is none, which is why the init work
// cannot move into the constructor.
std::shared_ptr<SVRequestConnection> SVRequestConnection::self() {
  return std::static_pointer_cast<SVRequestConnection>(shared_from_this());
}

// Settles the handle class on first use, so a class set after this call has no effect on the
// description already made. A description whose URL is absent or not a string counts as none.
std::optional<rt::Json> SVRequestConnection::description(std::int32_t type, const rt::Json& params) {
  if (!ObjHaClass_) ObjHaClass_ = SVRequestHandle::handleClass();
  auto description = SVRequestHandle::paramsWithType(type, params, ObjHaClass_);
  if (!description || !entry(*description, SVRequestHandle::kURLKey).is_string()) return std::nullopt;
  return description;
}

bool SVRequestConnection::useURL(std::string url) {
  if (!setURLIfValid(std::move(url))) return false;
  // A weak pointer, because the connection is its own delegate and a strong one would keep it
  // alive for good.
  setDelegate(std::weak_ptr<net::HttpRequestDelegate>(self()));
  return true;
}

bool SVRequestConnection::initWithRequestType(std::int32_t type, const rt::Json& params) {
  // Set for POST only; the GET form leaves the inherited time-out as it is.
  setTimeOutSeconds(kPostTimeOutSeconds);
  auto described = description(type, params);
  if (!described) return false;
  std::string url = entry(*described, SVRequestHandle::kURLKey).get<std::string>();
  net::HttpParams query;
  appendParams(query, entry(*described, SVRequestHandle::kGetParamsKey));
  // With one field a=1 the URL gains "?a=1"; with no fields it stays without a "?", unlike the GET
  // form.
  if (!query.empty()) url.append("?").append(net::queryString(query));
  if (!useURL(std::move(url))) return false;
  const rt::Json& fields = entry(*described, SVRequestHandle::kParamsKey);
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) setPostValue(key, rt::stringValue(value));
  }
  setRequestMethod("POST");
  // Recorded last, so a failed init leaves the type as it was.
  type_ = type;
  return true;
}

bool SVRequestConnection::initWithGetRequestType(std::int32_t type, const rt::Json& params) {
  auto described = description(type, params);
  if (!described) return false;
  net::HttpParams query;
  appendParams(query, entry(*described, SVRequestHandle::kParamsKey));
  appendParams(query, entry(*described, SVRequestHandle::kGetParamsKey));
  if (!useURL(entry(*described, SVRequestHandle::kURLKey).get<std::string>() + "?" + net::queryString(query))) {
    return false;
  }
  setRequestMethod("GET");
  type_ = type;
  return true;
}

void SVRequestConnection::keepBlocks(const AnswerClass& anClass, FinishBlock completed, FailedBlock failed) {
  anClass_ = anClass;
  // The failure block is dropped along with a missing completion block, while the answer class is
  // still kept.
  if (!completed) return;
  reqeustFinish_ = std::move(completed);
  reqeustFailed_ = std::move(failed);
}

bool SVRequestConnection::initWithRequestType(std::int32_t type, const rt::Json& params, const AnswerClass& anClass,
                                              FinishBlock completed, FailedBlock failed) {
  // The blocks are kept only after the request is usable, so a connection that failed to
  // initialise holds none of the caller's objects.
  if (!initWithRequestType(type, params)) return false;
  keepBlocks(anClass, std::move(completed), std::move(failed));
  return true;
}

bool SVRequestConnection::initWithRequestGetType(std::int32_t type, const rt::Json& params,
                                                 const AnswerClass& anClass, FinishBlock completed,
                                                 FailedBlock failed) {
  if (!initWithGetRequestType(type, params)) return false;
  keepBlocks(anClass, std::move(completed), std::move(failed));
  return true;
}

std::shared_ptr<SVRequestConnection> SVRequestConnection::requestWithType(std::int32_t type, const rt::Json& params,
                                                                          const AnswerClass& anClass,
                                                                          FinishBlock completed, FailedBlock failed) {
  auto connection = std::make_shared<SVRequestConnection>();
  if (!connection->initWithRequestType(type, params, anClass, std::move(completed), std::move(failed))) return nullptr;
  return connection;
}

std::shared_ptr<SVRequestConnection> SVRequestConnection::requestGetWithType(std::int32_t type, const rt::Json& params,
                                                                             const AnswerClass& anClass,
                                                                             FinishBlock completed,
                                                                             FailedBlock failed) {
  auto connection = std::make_shared<SVRequestConnection>();
  if (!connection->initWithRequestGetType(type, params, anClass, std::move(completed), std::move(failed))) {
    return nullptr;
  }
  return connection;
}

namespace {

// Takes all it needs as arguments because it may run on the HTTP worker or on the main queue. The
// log line comes before the analysis, so a reply whose body is then rejected is logged too.
RequestResult analysedReply(const std::string& url, const AnswerClass& anClass, std::int32_t type,
                            std::string_view body, const SVRequestDataAnClass& analyser) {
  RequestLog::write("https-->:" + url);
  return SVRequestDataAn::dataAnalysisWithClass(anClass, type, body, analyser);
}

}  // namespace

net::HttpReplyReader SVRequestConnection::replyReader() {
  if (!reqeustFinish_) return nullptr;
  if (!ObjAnClass_) ObjAnClass_ = SVRequestDataAn::analyserClass();
  // Copies rather than captures the connection, so the worker does not touch members that the main
  // queue may change. The HTTP status is ignored: the outcome of a reply that arrived rests on its
  // body.
  return [url = url(), anClass = anClass_, type = type_, analyser = ObjAnClass_](int /*status*/,
                                                                                std::string_view body) {
    return std::any(analysedReply(url, anClass, type, body, analyser));
  };
}

void SVRequestConnection::requestFinished(net::HttpRequest& /*request*/) {
  if (!reqeustFinish_) return;
  // The pointer form of any_cast gives null instead of throwing when no reading of this type is
  // there.
  if (const auto* analysed = std::any_cast<RequestResult>(&replyReading())) return deliver(*analysed);
  // Not read on the worker (its reader was not asked for): analysed here.
  if (!ObjAnClass_) ObjAnClass_ = SVRequestDataAn::analyserClass();
  deliver(analysedReply(url(), anClass_, type_, responseData(), ObjAnClass_));
}

void SVRequestConnection::requestFailed(net::HttpRequest& /*request*/) {
  if (!reqeustFailed_) return;
  // Wrapped as an error result so that transport failures take the same path, and the same release
  // of the blocks, as analysed replies.
  deliver(RequestResult::error(error()));
}

void SVRequestConnection::deliver(const RequestResult& result) {
  // Moved out first: a block may drop the last reference to its owner.
  FinishBlock completed = std::move(reqeustFinish_);
  FailedBlock failed = std::move(reqeustFailed_);
  // A moved-from std::function is left in an unspecified state, so it is set to null explicitly;
  // the checks in requestFinished and requestFailed depend on that.
  reqeustFinish_ = nullptr;
  reqeustFailed_ = nullptr;
  // This reference keeps the connection alive through the block, even if the block drops the
  // others.
  auto connection = self();
  if (result.isError()) {
    if (failed) failed(connection, result.error());
  } else if (result.isNothing()) {
    // An empty body: the request finished, so there is no transport error.
    if (failed) failed(connection, error().ok() ? std::nullopt : std::optional<rt::Status>(error()));
  } else if (completed) {
    completed(connection, result);
  }
}
