/*
 * Turns the friend zone's operations into requests and routes their answers back. An operation
 * packs its arguments into a JSON object, names the model class its answer is read as and a
 * request number from SVFZRequestHandle, then returns what the inherited doGetRequest or
 * doPostRequest says. User info given with a call comes back in finishRequestDatas, where the
 * request's type steers the parse. The code here keeps no state of its own between calls; sendMsg
 * is the one operation that writes into its caller's model.
 */
#include "friendzone/data/SVFZDatasController.h"

#include <chrono>

#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZReplyModels.h"
#include "friendzone/data/SVFZRequestDataAn.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/text/PercentEscape.h"
#include "request/core/SVRequestConnection.h"

using H = SVFZRequestHandle;

// The base is set up first and the friend zone's two classes are put in afterwards, so they stand
// over anything the base's init may choose.
void SVFZDatasController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVFZRequestHandle::handleClass());
  setObjAnClass(SVFZRequestDataAn::analyserClass());
}

// {"a", "b"} gives "a,b" and an empty list gives an empty text. The comma is added once the text
// holds something, so an empty item at the front leaves no comma behind. Items go in unescaped:
// one that holds a comma can't be told from two items.
std::string SVFZDatasController::joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += ",";
    text += item;
  }
  return text;
}

bool SVFZDatasController::queryNewMsg(long long maxSeq) {
  return doGetRequest({{"maxSeq", maxSeq}}, AnswerClass::of<SVFZQueryMsgModel>(), H::kQueryNewMsg);
}

bool SVFZDatasController::getNewMsg(long long maxSeq, int length, const rt::Json& userInfo) {
  return doGetRequest({{"maxSeq", maxSeq}, {"length", length}}, AnswerClass::of<SVFZMsgModels>(), H::kGetNewMsg,
                      userInfo);
}

bool SVFZDatasController::getOldMsg(long long startSeq, int length, const rt::Json& userInfo) {
  return doGetRequest({{"startSeq", startSeq}, {"length", length}}, AnswerClass::of<SVFZMsgModels>(), H::kGetOldMsg,
                      userInfo);
}

// The three lists are joined one by one and their lengths aren't compared here, so keeping them in
// step is up to the caller. The times travel under "lastMsgIdList", whatever that key suggests.
bool SVFZDatasController::getRespMsg(const std::vector<std::string>& msgIds, const std::vector<std::string>& authorIds,
                                     int length, const std::vector<std::string>& lastRespTimes,
                                     const rt::Json& userInfo) {
  const rt::Json params = {{"msgIdSet", joined(msgIds)},
                           {"lastMsgIdList", joined(lastRespTimes)},
                           {"authorIdList", joined(authorIds)},
                           {"length", length}};
  return doGetRequest(params, AnswerClass::of<SVFZMsgModels>(), H::kGetRespMsg, userInfo);
}

bool SVFZDatasController::getUserNewMsg(const std::string& userId, int length, const rt::Json& userInfo) {
  return doGetRequest({{"userID", userId}, {"length", length}}, AnswerClass::of<SVFZMsgModels>(), H::kGetUserNewMsg,
                      userInfo);
}

bool SVFZDatasController::getUserOldMsg(const std::string& userId, const std::string& startSendSeq, int length,
                                        const rt::Json& userInfo) {
  return doGetRequest({{"userID", userId}, {"startSendSeq", startSendSeq}, {"length", length}},
                      AnswerClass::of<SVFZMsgModels>(), H::kGetUserOldMsg, userInfo);
}

bool SVFZDatasController::praiseCover(const std::string& userId) {
  return doPostRequest({{"userId", userId}}, AnswerClass::of<SVModel>(), H::kGetUserOldMsg);
}

// Type and time are written into the post before toDictionary() reads it, so the request and the
// caller's model carry the same values. Sending the same post again stamps it with a new time.
bool SVFZDatasController::sendMsg(SVFZSendMsgModel& post, const rt::Json& userInfo) {
  post.type = 1;
  // Whole seconds, the fraction cut off: 12.9 s is sent as 12.
  post.time = std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
  rt::Json params = post.toDictionary();
  // Taken out of the request's dictionary alone; the post itself keeps these fields.
  for (const std::string key : {"messageID", "upload", "retryCount", "__className"}) params.erase(key);
  // Replaces the raw text that toDictionary() gave. The escaped form isn't written back into the
  // post, so a later resend starts from the plain text and doesn't escape it twice. A post without
  // content skips this step.
  if (post.content) params["content"] = rt::percentEscape(*post.content, rt::kUrlQueryValueCharacters);
  return doPostRequest(params, AnswerClass::of<SVFZMsgModel>(), H::kSendMsg, userInfo);
}

// The type is set after the comment's fields are copied, so 2 wins over any type the dictionary
// already holds.
bool SVFZDatasController::sendComment(const SVFZCommentSendPramModel& comment, const rt::Json& userInfo) {
  rt::Json params = comment.toDictionary();
  params["type"] = 2;
  return doPostRequest(params, AnswerClass::of<SVFZCommentModel>(), H::kSendComment, userInfo);
}

bool SVFZDatasController::sendPraise(const std::string& parentId, long long parentAuthorId, const rt::Json& userInfo) {
  return doPostRequest({{"type", 3}, {"parentID", parentId}, {"parentAuthorID", parentAuthorId}},
                       AnswerClass::of<SVFZPariseModel>(), H::kSendPraise, userInfo);
}

// Type 1 is a post (sendMsg sends that type), which has no parent, so just its type and id go out.
// Types 2 and 3, as sent by sendComment and sendPraise, also name the parent. An absent optional
// is sent as "" or 0, which keeps its key in the request.
bool SVFZDatasController::delMsg(const SVFZDelMsgModel& target, const rt::Json& userInfo) {
  rt::Json params = {{"type", target.type}, {"messageID", target.messageID.value_or("")}};
  if (target.type != 1) {
    params["parentAuthorID"] = target.parentAuthorID.value_or(0);
    params["parentID"] = target.parentID.value_or("");
  }
  return doPostRequest(params, AnswerClass::of<SVModel>(), H::kDelMsg, userInfo);
}

bool SVFZDatasController::delMsg(const std::string& messageId, const std::string& parentId, long long parentAuthorId,
                                 const rt::Json& userInfo) {
  return doPostRequest({{"messageID", messageId}, {"parentAuthorID", parentAuthorId}, {"parentID", parentId}},
                       AnswerClass::of<SVModel>(), H::kDelMsg, userInfo);
}

bool SVFZDatasController::complainMessage(const std::string& userId, const std::string& messageId, int type) {
  return doPostRequest({{"type", type}, {"messageID", messageId}, {"userID", userId}}, AnswerClass::of<SVModel>(),
                       H::kComplain);
}

bool SVFZDatasController::createGroup(const std::string& groupName, const std::vector<std::string>& users) {
  return doPostRequest({{"groupName", groupName}, {"users", joined(users)}}, AnswerClass::of<SVModel>(),
                       H::kCreateGroup);
}

bool SVFZDatasController::setStrangerSwitch(const std::string& groupId) {
  return doPostRequest({{"groupID", groupId}}, AnswerClass::of<SVModel>(), H::kDelGroup);
}

bool SVFZDatasController::setBlackList(const std::vector<std::string>& users) {
  return doPostRequest({{"users", joined(users)}}, AnswerClass::of<SVModel>(), H::kBlackList);
}

bool SVFZDatasController::setShiedList(const std::vector<std::string>& users) {
  return doPostRequest({{"users", joined(users)}}, AnswerClass::of<SVModel>(), H::kShiedList);
}

// For example, (true, 20) sends "count" 1 and "isAllow" 20. Pairing the keys with the arguments by
// name would change what the server is told.
bool SVFZDatasController::setStrangerSwitch(bool allow, int count) {
  return doPostRequest({{"count", allow ? 1 : 0}, {"isAllow", count}}, AnswerClass::of<SVModel>(),
                       H::kStrangerSwitch);
}

// An error goes to the base as it came, since there is no answer to parse. A missing request takes
// the same way, because the parse below needs its type. Otherwise the base receives the parsed
// result in place of the raw one.
void SVFZDatasController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                             const rt::Json& userInfo, const RequestResult& result) {
  if (result.isError() || !request) {
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
    return;
  }
  SVHTTPRequestCon::finishRequestDatas(request, userInfo, SVFZParseController::parseInfo(result, userInfo, request->type()));
}
