/*
 * Translates class-circle operations into parameter dictionaries and hands them to the base
 * client's GET or POST. Each operation names the model the reply decodes to and the request type,
 * from which SVCZRequestHandle finds the path. The returned flag only tells whether the request
 * was queued; the outcome goes to the delegate, which therefore has to be set before an operation
 * is called.
 */
#include "friendzone/classcircle/SVCZDatasController.h"

#include "friendzone/classcircle/SVCZCommentModel.h"
#include "friendzone/classcircle/SVCZRequestHandle.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/classcircle/SVCZTopicModels.h"
#include "request/core/AnswerClass.h"

void SVCZDatasController::init() {
  SVHTTPRequestCon::init();
  // One class fills both roles: it describes the requests and checks the replies. Both must be set
  // before the first request, as the types used below belong to its table.
  setObjHaClass(SVCZRequestHandle::handleClass());
  setObjAnClass(SVCZRequestHandle::analyserClass());
}

bool SVCZDatasController::getTalkListRelatedMeTime(const std::optional<std::string>& time, const std::string& type,
                                                   const std::optional<long long>& userid) {
  rt::Json params = createFriendRequestDictionary();
  // Without a time the key is left out altogether, which asks for the newest posts; the manager's
  // refresh relies on this.
  if (time) params["time"] = *time;
  params["filter"] = type;
  if (userid) params["fid"] = *userid;
  return doPostRequest(params, AnswerClass::of<SVCZTalkModels>(), SVCZRequestHandle::kTalkList);
}

bool SVCZDatasController::getNewMsg(const std::string& filter, const std::string& time) {
  rt::Json params = createFriendRequestDictionary();
  params["time"] = time;
  params["filter"] = filter;
  // Always sent as 0 here, whereas the feed request leaves "fid" out when there is no user.
  params["fid"] = 0;
  return doPostRequest(params, AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kNewTalk);
}

bool SVCZDatasController::publishTalk(const std::string& content, const std::vector<std::string>& urls) {
  rt::Json params = createFriendRequestDictionary();
  params["content"] = content;
  // Without pictures the post goes out as plain text under type 502 and carries no "pic_url" key.
  if (urls.empty()) return doPostRequest(params, AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kPublishText);
  std::string joined;
  // The comma goes before every address but the first: "a" and "b" give "a,b", and a single
  // address stays as it is.
  for (std::size_t i = 0; i < urls.size(); ++i) joined += (i ? "," : "") + urls[i];
  params["pic_url"] = joined;
  return doPostRequest(params, AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kPublishPictures);
}

bool SVCZDatasController::publishTalkAudio(const std::string& content, const std::string& url) {
  rt::Json params = createFriendRequestDictionary();
  params["content"] = content;
  params["audio_url"] = url;
  return doPostRequest(params, AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kPublishAudio);
}

bool SVCZDatasController::delTalk(long long tid, const rt::Json& userInfo) {
  rt::Json params = createFriendRequestDictionary();
  params["tid"] = tid;
  // Decodes to the plain base model, since the caller needs only success or failure. The user info
  // travels with the request and comes back with the result.
  return doPostRequest(params, AnswerClass::of<SVModel>(), SVCZRequestHandle::kDeleteTalk, userInfo);
}

bool SVCZDatasController::getTopicList(int tag, const std::optional<std::string>& time) {
  rt::Json params = createFriendRequestDictionary();
  if (time) params["time"] = *time;
  params["Tag"] = tag;
  return doGetRequest(params, AnswerClass::of<SVCZTopicModels>(), SVCZRequestHandle::kTopicList);
}

bool SVCZDatasController::getTopicItem(const std::optional<long long>& tid, const std::string& tName,
                                       const std::optional<std::string>& time) {
  rt::Json params = createFriendRequestDictionary();
  // The id wins and the name is then not sent. An id of 0 still counts as given, because the test
  // is for presence, not value.
  if (tid) {
    params["tid"] = *tid;
  } else {
    params["tname"] = tName;
  }
  if (time) params["time"] = *time;
  return doGetRequest(params, AnswerClass::of<SVCZTalkModels>(), SVCZRequestHandle::kTopicTalks);
}

bool SVCZDatasController::praiseTalk(long long tid, bool like, const rt::Json& userInfo) {
  rt::Json params = createFriendRequestDictionary();
  params["tid"] = tid;
  // Carries the state before the change, not the wanted one: liking a post that isn't liked yet
  // sends 0, and ClassCircleManager::like() flips the model to 1 after success.
  params["like"] = like ? 1 : 0;
  return doPostRequest(params, AnswerClass::of<SVModel>(), SVCZRequestHandle::kSetLike, userInfo);
}

bool SVCZDatasController::forwardTalk(const std::string& content, long long pid) {
  rt::Json params = createFriendRequestDictionary();
  params["content"] = content;
  // "reid" names the post being forwarded; commentTalk() uses the same key for the post commented
  // on, and only the request type tells the two apart.
  params["reid"] = pid;
  return doPostRequest(params, AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kForward);
}

bool SVCZDatasController::getCommentList(long long tid, int page, int reqnum, int flag) {
  rt::Json params = createFriendRequestDictionary();
  params["tid"] = tid;
  params["page"] = page;
  // The page size goes along with each request, so pages line up only if the caller keeps it
  // constant; the manager passes 10, which makes page 2 start at the eleventh comment.
  params["reqnum"] = reqnum;
  params["flag"] = flag;
  return doPostRequest(params, AnswerClass::of<SVCZCommentModel>(), SVCZRequestHandle::kCommentList);
}

bool SVCZDatasController::commentTalk(const std::string& content, long long reid) {
  rt::Json params = createFriendRequestDictionary();
  params["content"] = content;
  params["reid"] = reid;
  return doPostRequest(params, AnswerClass::of<SVCZTalkModel>(), SVCZRequestHandle::kComment);
}
