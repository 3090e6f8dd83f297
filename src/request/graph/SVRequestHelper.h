#pragma once

// SVRequestHelper: the URLs of the graph API host and a small block sender.
//
// The class operations build URLs "<graph base><path>?<OAuth query>[&<field>]"
// (the graph base is RequestHosts' graphBaseURL, ending in "/"); the OAuth
// query of the current IM session is "oauth_version=2.0&scope=all&clientip=
// <this client's fixed private address>&access_token=..&openid=..&client_id=..",
// each value escaped, "(null)" for a missing token or open id. They hold no
// state and run on any thread; a URL that does not parse gives nothing.
// installGraphSession hands the graph base and that query to the foundation
// (SVCommonServe), for the signed-in links it builds.
//
// The instance side (shareSVRequestHelper) sends a plain GET with the app's
// User-Agent and reports through blocks: the started block on the main queue,
// the completion on the private serial queue "hesf" (never the main queue):
// YES with the reply text for a 2xx reply, NO with whatever arrived for any
// other status or a transport failure. Each request reports once.
// releaseAndStopAndCancelAllRequest cancels everything without a report and
// drops the shared instance. Sending and releasing on the main queue (the
// HTTP client's); the request maps are guarded by a mutex.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Queue.h"
#include "request/graph/SVRequestBlockContainer.h"

class SVRequestHelper : public rt::Object, public net::HttpRequestDelegate {
 public:
  static constexpr const char* kSerialQueueName = "hesf";
  static constexpr int kFriendListPageSize = 10000;

  // --- The OAuth query and the graph URLs -----------------------------------
  static std::string getTokenETCString();
  // Replaces the request's headers by the one User-Agent of the app.
  static void setHttpRequestHead(net::HttpRequest& request);
  // Hands the graph base and the OAuth query to SVCommonServe (nothing while
  // the IM session has no access token).
  static void installGraphSession();

  // No caller: kept because the URL builders below cover every graph endpoint the screens may call.
  static std::optional<std::string> urlOfGetUserInfo(int userId);
  static std::optional<std::string> urlOfGetClassInfo(int classId);
  static std::optional<std::string> urlOfGetQunInfo(int groupId);
  static std::optional<std::string> urlOfGetAllGroupInfoAndMember();
  static std::optional<std::string> urlOfGetClassMember(int classId);
  static std::optional<std::string> urlOfGetFamilyMember();
  static std::optional<std::string> urlOfGetFriendList();
  static std::optional<std::string> urlOfGetClassParents(int classId);
  static std::optional<std::string> urlOfGetChildrenClassInfo();
  static std::optional<std::string> urlOfAgreeVerify(int noticeId);
  static std::optional<std::string> urlOfDisagreeVerify(int noticeId);
  static std::optional<std::string> urlOfDeleteFriendMember(int friendUserId);
  static std::optional<std::string> urlOfdeleteFamilyMember(int familyUserId);
  static std::optional<std::string> urlOfGetShuoShuoList();
  static std::optional<std::string> urlOfGetTopicList();
  static std::optional<std::string> urlOfFriendQuanMessageLike();
  static std::optional<std::string> urlOfFriendQuanMessageComment();
  static std::optional<std::string> urlOfFriendQuanMessageForward();
  static std::optional<std::string> urlOfFriendQuanGetCommentList();
  static std::optional<std::string> urlOfPublishShuoShuoNotPicture();
  static std::optional<std::string> urlOfPublishShuoShuoHasPicture();
  static std::optional<std::string> urlOfPublishShuoSHuoWithPicUrl();
  static std::optional<std::string> urlOfPublishShuoShuoWIthAudio();
  static std::optional<std::string> urlOfFriendQuanDeleteShuoshuo();
  static std::optional<std::string> urlOfGetDefaultTopicList(int tag);
  static std::optional<std::string> urlOfFriendQuanNewShuoshuoWithTime(std::int64_t time, const std::string& filter);

  // --- The school and the competitions' attempt counts (SVRequestHelperCompetitions.cpp)
  // The chosen school of the per-user settings: "svSchoolName" (nothing when
  // missing), "svSchoolId" (0 when missing), "svSchoolAreaCode".
  static std::optional<std::string> getSchoolName();
  static int getSchoolID();
  static std::optional<std::string> getSchoolAreaCode();
  // Attempts a competition allows: 5 per user, 30 per device for all users
  // together, kept in the user defaults and never restored. The user's count
  // is the smaller of its own record and the device's; reading makes the
  // records on first use. Spending fails and writes nothing when none is
  // left; nobody signed in has no attempts.
  static constexpr int kAttemptsPerUser = 5;
  static constexpr int kAttemptsPerDevice = 30;
  static int getResidueCountOfCompetition(long competitionId);
  static bool consumeAChangeOfCompetition(long competitionId);
  static int getCompetetionTotalCount(long competitionId);
  static bool consumeCompetetionTotalCount(long competitionId);

  // --- The block sender -------------------------------------------------------
  static std::shared_ptr<SVRequestHelper> shareSVRequestHelper();
  std::string className() const override { return "SVRequestHelper"; }
  void init();

  // Starts a GET of the URL and answers the request; a URL that cannot be
  // sent fails like any request.
  // No caller: kept because a screen may send a plain GET through the helper.
  std::shared_ptr<net::HttpRequest> sendHttpRequestWithURL(const std::string& url,
                                                           SVRequestBlockContainer::CompletionBlock completionBlock,
                                                           SVRequestBlockContainer::StartedBlock startedBlock);
  void requestStarted(net::HttpRequest& request) override;
  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;
  // Cancels every request without a report and drops the shared instance.
  void releaseAndStopAndCancelAllRequest();

  // No caller: kept because the helper's queue may be read or replaced by its owner.
  const std::shared_ptr<rt::Queue>& serialQueue() const { return serialQueue_; }
  void setSerialQueue(std::shared_ptr<rt::Queue> queue) { serialQueue_ = std::move(queue); }

 private:
  // "<graph base><path>?<OAuth query>" and "&<extra>" when given.
  static std::optional<std::string> graphURL(const std::string& path, const std::string& extra = {});
  static std::string requestKey(const net::HttpRequest& request);
  // Takes the request's container out of the maps.
  std::shared_ptr<SVRequestBlockContainer> takeContainer(const net::HttpRequest& request);
  void complete(net::HttpRequest& request, bool success);

  std::mutex mutex_;  // guards blockDic_ and requestDic_
  std::map<std::string, std::shared_ptr<SVRequestBlockContainer>> blockDic_;
  std::map<std::string, std::shared_ptr<net::HttpRequest>> requestDic_;
  std::shared_ptr<rt::Queue> serialQueue_;
};
