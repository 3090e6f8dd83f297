/*
 * Turns each publishing call into one POST whose type number picks the path in SVCZRequestHandle,
 * the handle class that init registers.
 */
#include "friendzone/crosspost/SVCZDatasController.h"

#include "friendzone/crosspost/SVCZRequestHandle.h"
#include "request/core/AnswerClass.h"

void SVCZDatasController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVCZRequestHandle::handleClass());
}

bool SVCZDatasController::publishTalk(const std::string& content, const std::vector<std::string>& urls) {
  // A text post has a type of its own and carries no "pic_url" key at all.
  if (urls.empty()) {
    return doPostRequest({{"content", content}}, AnswerClass::dictionary(), SVCZRequestHandle::kPublishText);
  }
  std::string joined;
  // The comma goes before each address but the first: "a" and "b" give "a,b".
  for (std::size_t i = 0; i < urls.size(); ++i) joined += (i ? "," : "") + urls[i];
  return doPostRequest({{"content", content}, {"pic_url", joined}}, AnswerClass::dictionary(),
                       SVCZRequestHandle::kPublishPictures);
}

bool SVCZDatasController::publishTalkAudio(const std::string& content, const std::string& url) {
  return doPostRequest({{"content", content}, {"audio_url", url}}, AnswerClass::dictionary(),
                       SVCZRequestHandle::kPublishAudio);
}
