#pragma once

// SVFDNewMessage: the new-item poller of the discover tab. check() asks the
// friend-zone server whether posts newer than the last seen seq exist
// (request 500, GET /friendscircle/querynewmsg with "maxSeq" = the user
// default "svfz_max_seq", 0 when absent) and the class-circle server whether a
// class post newer than the last seen time exists (request 501, POST /v2/t/new
// with "time" = the user default "svcz_max_time", left out when absent,
// "filter" "class" and "fid" 0). Both go out at once; replies come in any
// order.
//
// A friend-zone reply sets fzNewMsg to its "existNewMsg" as an integer and
// fzlastUserId to its "userID"; a class-circle reply sets czNewMsg to 1 when
// it names a post (both "createDate" and "uid"), else 0, and czlastUserAvatar
// to its "avatar". After either, "EVENT_NEW_FZMSG_NOTIFY" is posted with the
// text of fzNewMsg + czNewMsg as its object. A failed request changes nothing
// and posts nothing. The discover tab writes the counts back to 0.
//
// One per process (getInstance), dropped by a singleton reset. Main queue
// only; the values live in memory only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "request/core/SVRequestControllerDelegate.h"

class SVHTTPRequestCon;

class SVFDNewMessage : public SVRequestControllerDelegate, public std::enable_shared_from_this<SVFDNewMessage> {
 public:
  static constexpr const char* kNewItemsNotification = "EVENT_NEW_FZMSG_NOTIFY";
  static constexpr const char* kFriendZoneMaxSeqKey = "svfz_max_seq";
  static constexpr const char* kClassCircleMaxTimeKey = "svcz_max_time";
  static constexpr std::int32_t kQueryFriendZone = 500;
  static constexpr std::int32_t kQueryClassCircle = 501;

  static std::shared_ptr<SVFDNewMessage> getInstance();

  // Sends both queries and returns at once.
  void check();

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;

  int fzNewMsg() const { return fzNewMsg_; }
  void setFzNewMsg(int value) { fzNewMsg_ = value; }
  int czNewMsg() const { return czNewMsg_; }
  void setCzNewMsg(int value) { czNewMsg_ = value; }
  const rt::Json& fzlastUserId() const { return fzlastUserId_; }
  const std::optional<std::string>& czlastUserAvatar() const { return czlastUserAvatar_; }

 private:
  void init();

  std::shared_ptr<SVHTTPRequestCon> fzdataController_;
  std::shared_ptr<SVHTTPRequestCon> czdataController_;
  int fzNewMsg_ = 0;
  int czNewMsg_ = 0;
  rt::Json fzlastUserId_;  // null until a friend-zone reply names one
  std::optional<std::string> czlastUserAvatar_;
};
