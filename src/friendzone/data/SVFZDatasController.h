#pragma once

// SVFZDatasController: the friend zone's HTTP client. Each operation sends
// one request of SVFZRequestHandle's table (the parameters named beside it)
// with the friend zone's envelope check (SVFZRequestDataAn) and answers YES
// when it was queued (NO without a network: the delegate has then heard the
// failure already). A success is turned into display models
// (SVFZParseController::parseInfo) before the delegate's finishRequestDatas
// hears it with the request's user info; a failure reaches only
// failedRequestDatas. Both on the main thread.
//
// Made by make<SVFZDatasController>(); main queue only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "request/core/SVHTTPRequestCon.h"

class SVFZSendMsgModel;
class SVFZCommentSendPramModel;
class SVFZDelMsgModel;

class SVFZDatasController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVFZDatasController> create() { return make<SVFZDatasController>(); }
  std::string className() const override { return "SVFZDatasController"; }
  void init() override;

  // 500 GET {"maxSeq"}: SVFZQueryMsgModel.
  bool queryNewMsg(long long maxSeq);
  // 501 GET {"maxSeq", "length"} / 502 GET {"startSeq", "length"}: posts.
  bool getNewMsg(long long maxSeq, int length, const rt::Json& userInfo = nullptr);
  bool getOldMsg(long long startSeq, int length, const rt::Json& userInfo = nullptr);
  // 533 GET {"msgIdSet", "lastMsgIdList", "authorIdList", "length"} (lists
  // joined with ","): the children of the posts, held as one post holds them.
  bool getRespMsg(const std::vector<std::string>& msgIds, const std::vector<std::string>& authorIds, int length,
                  const std::vector<std::string>& lastRespTimes, const rt::Json& userInfo = nullptr);
  // 706 GET {"userID", "length"} / 707 GET {"userID", "startSendSeq", "length"}: posts.
  bool getUserNewMsg(const std::string& userId, int length, const rt::Json& userInfo = nullptr);
  bool getUserOldMsg(const std::string& userId, const std::string& startSendSeq, int length,
                     const rt::Json& userInfo = nullptr);
  // 707 POST {"userId"}.
  bool praiseCover(const std::string& userId);
  // 503 POST: the post's fields less "messageID", "upload", "retryCount" and "__className",
  // "type" 1, "time" now (seconds, written into the model), the content
  // escaped as one query value.
  bool sendMsg(SVFZSendMsgModel& post, const rt::Json& userInfo);
  // 534 POST {"type": 2} and the comment's fields.
  bool sendComment(const SVFZCommentSendPramModel& comment, const rt::Json& userInfo);
  // 530 POST {"type": 3, "parentID", "parentAuthorID"}.
  bool sendPraise(const std::string& parentId, long long parentAuthorId, const rt::Json& userInfo);
  // 504 POST {"type", "messageID"}, for a comment or praise also its post and the post's author.
  bool delMsg(const SVFZDelMsgModel& target, const rt::Json& userInfo);
  bool delMsg(const std::string& messageId, const std::string& parentId, long long parentAuthorId,
              const rt::Json& userInfo);
  // 700 POST {"type", "messageID", "userID"}.
  bool complainMessage(const std::string& userId, const std::string& messageId, int type);
  // 701 POST {"groupName", "users"}; 702 POST {"groupID"}; 703 / 704 POST {"users"}.
  bool createGroup(const std::string& groupName, const std::vector<std::string>& users);
  bool setStrangerSwitch(const std::string& groupId);
  bool setBlackList(const std::vector<std::string>& users);
  bool setShiedList(const std::vector<std::string>& users);
  // 705 POST {"count": the switch (1 or 0), "isAllow": the count}: the
  // server reads them so.
  bool setStrangerSwitch(bool allow, int count);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  static std::string joined(const std::vector<std::string>& items);
};
