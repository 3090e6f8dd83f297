/*
 * Builds signed graph URLs from the current host and session, and sends plain GETs that report
 * through blocks. The URL builders pass a path and perhaps one or two fields to graphURL, which
 * adds the session query and checks the result. The sender files each request and its blocks in
 * two maps under the same key before starting it. The end of a request takes both entries out and
 * passes the result to the serial queue, while a release empties the maps first so that nothing is
 * left to report.
 */
#include "request/graph/SVRequestHelper.h"

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/support/SharedInstance.h"
#include "im/core/OAuthQuery.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVRequestController.h"
#include "request/session/RequestSession.h"
#include "request/transfer/TransferSupport.h"

namespace {

// A session value as the query carries it: escaped, "(null)" when there is none.
std::string sessionValue(const std::string& value) {
  // The "(null)" text is sent literally, without escaping its brackets.
  return value.empty() ? std::string("(null)") : net::escapeQueryComponent(value);
}

// Only for numbers, which need no escaping: "userid" and 42 give "userid=42".
std::string field(const char* name, long long value) { return std::string(name) + "=" + std::to_string(value); }

}  // namespace

std::string SVRequestHelper::getTokenETCString() {
  using F = OAuthQuery::Field;
  std::string text;
  // The tokens are escaped, or "(null)" when empty; the fixed fields as they are.
  for (const auto& [name, value] :
       RequestSession::pairs(RequestHosts::current().graphBaseURL,
                             {F::kOAuthVersion, F::kScope, F::kClientIP, F::kAccessToken, F::kOpenID, F::kClientID},
                             OAuthQuery::Options::withClientIP(SVCommonServe::kMyIPAddress))) {
    const bool token = name == "access_token" || name == "openid";
    // The separator goes before each pair but the first, so the text has no "&" at either end and
    // graphURL can put it straight after "?".
    text += (text.empty() ? "" : "&") + name + "=" + (token ? sessionValue(value) : value);
  }
  return text;
}

void SVRequestHelper::setHttpRequestHead(net::HttpRequest& request) {
  request.setRequestHeaders(net::HttpHeaders{{"User-Agent", SVRequestController::kUserAgent}});
}

void SVRequestHelper::installGraphSession() {
  // The provider captures nothing and reads host and session whenever it is called, so a new
  // sign-in or another host takes effect without installing it again. With no access token it
  // gives nothing, while graphURL would still build a URL with "(null)".
  SVCommonServe::installGraphSessionProvider([]() -> std::optional<SVCommonServe::GraphSession> {
    if (!RequestSession::hasAccessToken()) return std::nullopt;
    return SVCommonServe::GraphSession{RequestHosts::current().graphBaseURL, getTokenETCString()};
  });
}

std::optional<std::string> SVRequestHelper::graphURL(const std::string& path, const std::string& extra) {
  // The graph base ends in "/", so a path must start without one. Path "user/info" with extra
  // "userid=42" gives the base, "user/info?", the session query and "&userid=42".
  std::string text = RequestHosts::current().graphBaseURL + path + "?" + getTokenETCString();
  if (!extra.empty()) text += "&" + extra;
  // The check only decides whether there is a result; the text is returned as it was built.
  auto checked = net::checkURL(text);
  if (!checked.ok()) return std::nullopt;
  return text;
}

std::optional<std::string> SVRequestHelper::urlOfGetUserInfo(int userId) {
  // Field names go out exactly as spelled in each builder, and the spelling differs between
  // endpoints: "userid", "classId", "groupID", "frienduserid". Do not unify them without knowing
  // what the host accepts.
  return graphURL("user/info", field("userid", userId));
}
std::optional<std::string> SVRequestHelper::urlOfGetClassInfo(int classId) {
  return graphURL("v2/classes/single", field("classId", classId));
}
std::optional<std::string> SVRequestHelper::urlOfGetQunInfo(int groupId) {
  return graphURL("v2/groups/single", field("groupID", groupId));
}
// With no extra field, the URL ends with the session query.
std::optional<std::string> SVRequestHelper::urlOfGetAllGroupInfoAndMember() { return graphURL("v2/user/groups"); }
std::optional<std::string> SVRequestHelper::urlOfGetClassMember(int classId) {
  return graphURL("class/get_classmembers", field("classId", classId));
}
std::optional<std::string> SVRequestHelper::urlOfGetFamilyMember() { return graphURL("v2/familys"); }
std::optional<std::string> SVRequestHelper::urlOfGetFriendList() {
  // The page size is the only paging field sent, so a single request asks for up to 10000 friends.
  return graphURL("v2/friends", field("pageSize", kFriendListPageSize));
}
std::optional<std::string> SVRequestHelper::urlOfGetClassParents(int classId) {
  return graphURL("class/get_class_parents", field("classId", classId));
}
std::optional<std::string> SVRequestHelper::urlOfGetChildrenClassInfo() { return graphURL("family/get_children_class"); }
std::optional<std::string> SVRequestHelper::urlOfAgreeVerify(int noticeId) {
  return graphURL("v2/notice/agree", field("noticeID", noticeId));
}
std::optional<std::string> SVRequestHelper::urlOfDisagreeVerify(int noticeId) {
  return graphURL("v2/notice/refuse", field("noticeID", noticeId));
}
std::optional<std::string> SVRequestHelper::urlOfDeleteFriendMember(int friendUserId) {
  return graphURL("v2/friends/delete", field("frienduserid", friendUserId));
}
std::optional<std::string> SVRequestHelper::urlOfdeleteFamilyMember(int familyUserId) {
  return graphURL("v2/familys/delete", field("familyUserId", familyUserId));
}
// The builders from here to the deletion one add no fields of their own; the URL carries only the
// path and the session query.
std::optional<std::string> SVRequestHelper::urlOfGetShuoShuoList() { return graphURL("v2/t/list"); }
std::optional<std::string> SVRequestHelper::urlOfGetTopicList() { return graphURL("v2/t/topics"); }
std::optional<std::string> SVRequestHelper::urlOfFriendQuanMessageLike() { return graphURL("v2/t/setlike"); }
std::optional<std::string> SVRequestHelper::urlOfFriendQuanMessageComment() { return graphURL("v2/t/comment"); }
std::optional<std::string> SVRequestHelper::urlOfFriendQuanMessageForward() { return graphURL("v2/t/re_add"); }
std::optional<std::string> SVRequestHelper::urlOfFriendQuanGetCommentList() { return graphURL("v2/t/re_list"); }
std::optional<std::string> SVRequestHelper::urlOfPublishShuoShuoNotPicture() { return graphURL("v2/t/add"); }
std::optional<std::string> SVRequestHelper::urlOfPublishShuoShuoHasPicture() { return graphURL("v2/t/add_pic"); }
std::optional<std::string> SVRequestHelper::urlOfPublishShuoSHuoWithPicUrl() { return graphURL("v2/t/add_pic_url"); }
std::optional<std::string> SVRequestHelper::urlOfPublishShuoShuoWIthAudio() { return graphURL("v2/t/add_audio_url"); }
std::optional<std::string> SVRequestHelper::urlOfFriendQuanDeleteShuoshuo() { return graphURL("v2/t/del"); }
std::optional<std::string> SVRequestHelper::urlOfGetDefaultTopicList(int tag) {
  return graphURL("v2/ht/topics", field("Tag", tag));
}
std::optional<std::string> SVRequestHelper::urlOfFriendQuanNewShuoshuoWithTime(std::int64_t time,
                                                                               const std::string& filter) {
  // The filter is free text and is escaped, so that an "&" or "=" inside it cannot start another
  // field. The time is a 64-bit number and goes in as it is.
  return graphURL("v2/t/new", "filter=" + net::escapeQueryComponent(filter) + "&" + field("time", time));
}

std::shared_ptr<SVRequestHelper> SVRequestHelper::shareSVRequestHelper() {
  return SharedInstance<SVRequestHelper>::get([] {
    auto helper = std::make_shared<SVRequestHelper>();
    // Called before the helper is handed out: until init or setSerialQueue has set a queue,
    // complete drops its results.
    helper->init();
    return helper;
  });
}

void SVRequestHelper::init() { serialQueue_ = rt::SerialQueue::create(kSerialQueueName); }

std::shared_ptr<net::HttpRequest> SVRequestHelper::sendHttpRequestWithURL(
    const std::string& url, SVRequestBlockContainer::CompletionBlock completionBlock,
    SVRequestBlockContainer::StartedBlock startedBlock) {
  auto request = net::HttpRequest::requestWithURL(url);
  auto container = std::make_shared<SVRequestBlockContainer>();
  container->completionBlock = std::move(completionBlock);
  container->startedBlock = std::move(startedBlock);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Both entries must be in place before the start below, because requestStarted looks up its
    // block here. The lock ends before the request is touched further.
    blockDic_[requestKey(*request)] = container;
    requestDic_[requestKey(*request)] = request;
  }
  setHttpRequestHead(*request);
  // The request calls back through this pointer, so the helper must be owned by a shared_ptr, as
  // shareSVRequestHelper makes it.
  request->setDelegate(std::static_pointer_cast<SVRequestHelper>(shared_from_this()));
  request->startAsynchronous();
  return request;
}

void SVRequestHelper::requestStarted(net::HttpRequest& request) {
  SVRequestBlockContainer::StartedBlock started;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = blockDic_.find(requestKey(request));
    // Copied, not taken: the container stays in the map for the completion. The call below runs
    // outside the lock, so the block may itself send a request, which locks the same mutex.
    if (found != blockDic_.end()) started = found->second->startedBlock;
  }
  if (started) started();
}

void SVRequestHelper::requestFinished(net::HttpRequest& request) {
  // The status decides success: a 204 reports true, while a 404 page reports false together with
  // its text.
  complete(request, transfer::isSuccessStatus(request.responseStatusCode()));
}

void SVRequestHelper::requestFailed(net::HttpRequest& request) { complete(request, false); }

void SVRequestHelper::complete(net::HttpRequest& request, bool success) {
  // Taking the container out is what limits a request to one report: a second end, or one after a
  // release, finds none and stops here. This comes before the other checks, so the map entries go
  // even when there is no completion block.
  auto container = takeContainer(request);
  if (!container || !container->completionBlock || !serialQueue_) return;
  // The reply text is read now and the block copied, so the task on the serial queue needs neither
  // the request nor the helper.
  serialQueue_->async([block = container->completionBlock, success, text = request.responseString()] {
    block(success, text);
  });
}

void SVRequestHelper::releaseAndStopAndCancelAllRequest() {
  std::map<std::string, std::shared_ptr<net::HttpRequest>> requests;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The maps are emptied under the lock and the requests cancelled outside it. The local map
    // keeps them alive until the loop is done, and a late end finds no container to report to.
    requests.swap(requestDic_);
    blockDic_.clear();
  }
  for (auto& [key, request] : requests) request->clearDelegatesAndCancel();
  // Only the shared instance frees the shared slot; another helper leaves it alone. This stays the
  // last step, since it may drop the last owner of this object.
  if (SharedInstance<SVRequestHelper>::existing().get() == this) SharedInstance<SVRequestHelper>::free();
}

std::string SVRequestHelper::requestKey(const net::HttpRequest& request) {
  // The address serves as the key. It stays unique while the entry exists, because requestDic_
  // holds the request and its memory cannot be reused by another one.
  return std::to_string(reinterpret_cast<std::uintptr_t>(&request));
}

std::shared_ptr<SVRequestBlockContainer> SVRequestHelper::takeContainer(const net::HttpRequest& request) {
  // One lock covers both removals, so other threads do not see a request without its container or
  // the reverse. An unknown request gives null and changes nothing.
  std::lock_guard<std::mutex> guard(mutex_);
  const std::string key = requestKey(request);
  std::shared_ptr<SVRequestBlockContainer> container;
  if (auto found = blockDic_.find(key); found != blockDic_.end()) {
    container = found->second;
    blockDic_.erase(found);
  }
  requestDic_.erase(key);
  return container;
}
