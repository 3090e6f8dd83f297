/*
 * Maps class-circle request types to URLs and turns reply envelopes into results.
 * SVCZDatasController registers this class for both jobs, so a request passes through the path
 * table and the session query on its way out, and through the reply check on its way back.
 */
#include "friendzone/classcircle/SVCZRequestHandle.h"

#include <map>

#include "friendzone/data/SVFZRequestHandle.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVNetWorkError.h"

std::optional<std::string> SVCZRequestHandle::czPathForType(std::int32_t type) {
  static const std::map<std::int32_t, const char*> table = {
      {kTalkList, "/v2/t/list"},
      {kNewTalk, "/v2/t/new"},
      {kPublishText, "/v2/t/add"},
      {kPublishPicture, "/v2/t/add_pic"},
      {kPublishPictures, "/v2/t/add_pic_url"},
      {kPublishAudio, "/v2/t/add_audio_url"},
      {kDeleteTalk, "/v2/t/del"},
      {kTopicList, "/v2/ht/topics"},
      {kTopicTalks, "/v2/t/topics"},
      {kSetLike, "/v2/t/setlike"},
      {kForward, "/v2/t/re_add"},
      {kCommentList, "/v2/t/re_list"},
      {kComment, "/v2/t/comment"},
  };
  // Uses find() rather than indexing, so an unknown type yields nothing and the table stays as
  // built.
  auto it = table.find(type);
  if (it == table.end()) return std::nullopt;
  return std::string(it->second);
}

std::optional<std::string> SVCZRequestHandle::requestURLWithType(std::int32_t type) const {
  // The host is read on each call, so a changed base URL applies from the next request on.
  return RequestHosts::current().apiBaseURL() + czPathForType(type).value_or("");
}

std::optional<rt::Json> SVCZRequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                         const rt::Json& params) const {
  return SVFZRequestHandle::describeWithSessionQuery(url, params);
}

RequestResult SVCZRequestHandle::dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                                          const AnswerClass& anClass,
                                                                          std::int32_t /*type*/) const {
  // Has to come first: the envelope check below works on the dictionary's keys and needs one to
  // read.
  if (!dict) return RequestResult::error(SVNetWorkError::networkErrorWithMessage(kNoEnvelopeMessage, kNoEnvelopeCode));
  return checkEnvelopeReadingMissingKeysAsZero(dict, anClass);
}
