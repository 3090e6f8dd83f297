/*
 * Fills a send model from the composer's text and the first attachment kind that is set, leaving
 * the photos and the voice file to the caller.
 */
#include "friendzone/screens/composer/ComposedPost.h"

#include <algorithm>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"

bool ComposedPost::isBlank(const std::string& text) {
  // True for an empty text as well, while a tab counts as content.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
}

std::shared_ptr<SVFZSendMsgModel> ComposedPost::model(const std::string& content) const {
  auto post = std::make_shared<SVFZSendMsgModel>();
  const bool blank = isBlank(content);
  if (voiceNote) {
    post->content = blank ? std::string("语音分享") : content;
    post->resourceType = SVFZResModel::kVoice;
    // The fraction is dropped: 7.9 seconds become 7.
    post->resourcePlayTime = static_cast<long long>(voiceSeconds);
  } else if (pictures) {
    post->content = blank ? std::string("图片分享") : content;
    post->resourceType = SVFZResModel::kPictures;
  } else if (link) {
    post->content = blank ? std::string("分享链接") : content;
    post->resourceType = SVFZResModel::kLink;
    post->resourceTitle = link->titile.value_or("");
    // Only the first resource of the link is taken; with an empty list the model's URL and
    // thumbnail stay untouched.
    if (link->urlList && link->urlList->count() > 0) {
      auto first = std::dynamic_pointer_cast<SVFZResourceModel>(link->urlList->objectAtIndex(0));
      if (first) {
        post->resourceUrl = first->url.value_or("");
        post->thumbnail = first->thumbnail().value_or("");
      }
    }
  } else {
    // With nothing attached a blank text passes unchanged, so refusing it is the caller's task.
    post->content = content;
  }
  return post;
}
