#pragma once

// SVCZRequestHandle: the class circle's request table on the API host, and
// the check of its replies. Types and paths:
//   500 "/v2/t/list"   501 "/v2/t/new"      502 "/v2/t/add"
//   503 "/v2/t/add_pic" 504 "/v2/t/add_pic_url" 505 "/v2/t/add_audio_url"
//   506 "/v2/t/del"    520 "/v2/ht/topics"   521 "/v2/t/topics"
//   530 "/v2/t/setlike" 531 "/v2/t/re_add"  532 "/v2/t/re_list"
//   533 "/v2/t/comment"
// A type not in the table gets the bare API base URL. The description
// carries the caller's parameters and, in the query, the session's
// "client_id" (a number), "access_token", "scope" "all", "oauth_version"
// "2.0" and "openid" (no terminal type).
//
// The reply check: a body that is no JSON object is the error "服务器出错" /
// 99999, never a success with an empty post; a non-zero "errcode" or "ret"
// (a missing key reads as 0, so a reply with neither passes) is an error
// with "msg" (or the code's text) as domain and "errcode" as code (0 when
// only "ret" failed).
//
// Used only through its class objects; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "request/core/SVRequestDataAn.h"
#include "request/core/SVRequestHandle.h"

class SVCZRequestHandle : public SVRequestHandle, public SVRequestDataAn {
 public:
  enum : std::int32_t {
    kTalkList = 500,
    kNewTalk = 501,
    kPublishText = 502,
    kPublishPicture = 503,
    kPublishPictures = 504,
    kPublishAudio = 505,
    kDeleteTalk = 506,
    kTopicList = 520,
    kTopicTalks = 521,
    kSetLike = 530,
    kForward = 531,
    kCommentList = 532,
    kComment = 533,
  };

  static const SVRequestHandleClass& handleClass() { return SVRequestHandle::classOf<SVCZRequestHandle>(); }
  static const SVRequestDataAnClass& analyserClass() { return SVRequestDataAn::classOf<SVCZRequestHandle>(); }
  // The path of a class-circle type, or nothing.
  static std::optional<std::string> czPathForType(std::int32_t type);

  std::optional<std::string> requestURLWithType(std::int32_t type) const override;
  std::optional<rt::Json> paramsWithURL(const std::optional<std::string>& url, const rt::Json& params) const override;
  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass& anClass,
                                                          std::int32_t type) const override;
};
