#pragma once

// SVCZDatasController: the class circle's API client. Each operation builds
// the parameters of one request of SVCZRequestHandle's table (a parameter
// left out when it has no value), sends it with the class circle's handle
// and reply check, and answers YES when it was queued (NO without network:
// the delegate has then already heard the failure, with no request). The
// decoded model or the failure reaches the delegate on the main thread;
// the delegate tells replies apart by the request's type. The operations
// that take a user info hand it back with the result.
//
// Made by create(); main queue only. The owner clears the delegate and
// cancels the requests when it goes away.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "request/core/SVHTTPRequestCon.h"

class SVCZDatasController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVCZDatasController> create() { return make<SVCZDatasController>(); }
  std::string className() const override { return "SVCZDatasController"; }
  void init() override;

  // A new, empty parameter dictionary.
  static rt::Json createFriendRequestDictionary() { return rt::Json::object(); }

  // 500 {"time" (the cursor, when given), "filter" ("class" or "user"), "fid"
  // (a user's feed)}: SVCZTalkModels.
  bool getTalkListRelatedMeTime(const std::optional<std::string>& time, const std::string& type,
                                const std::optional<long long>& userid);
  // 501 {"time", "filter", "fid" 0}: SVCZTalkModel (the newest post, or an empty one).
  bool getNewMsg(const std::string& filter, const std::string& time);
  // With addresses: 504 {"content", "pic_url": the addresses joined with ","};
  // without: 502 {"content"}. SVCZTalkModel.
  bool publishTalk(const std::string& content, const std::vector<std::string>& urls);
  // 505 {"content", "audio_url"}: SVCZTalkModel.
  bool publishTalkAudio(const std::string& content, const std::string& url);
  // 506 {"tid"}.
  bool delTalk(long long tid, const rt::Json& userInfo);
  // 520 GET {"time" (when given), "Tag"}: SVCZTopicModels.
  bool getTopicList(int tag, const std::optional<std::string>& time);
  // 521 GET {"tid" or, without one, "tname"; "time" when given}: SVCZTalkModels.
  bool getTopicItem(const std::optional<long long>& tid, const std::string& tName,
                    const std::optional<std::string>& time);
  // 530 {"tid", "like": the post's current state as 1 or 0}.
  bool praiseTalk(long long tid, bool like, const rt::Json& userInfo);
  // 531 {"content", "reid"}: SVCZTalkModel.
  bool forwardTalk(const std::string& content, long long pid);
  // 532 {"tid", "page" (from 1), "reqnum", "flag"}: SVCZCommentModel.
  bool getCommentList(long long tid, int page, int reqnum, int flag);
  // 533 {"content", "reid"}: SVCZTalkModel (the new comment).
  bool commentTalk(const std::string& content, long long reid);
};
