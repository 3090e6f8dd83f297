#pragma once

// ComposedPost: the post a friend-zone composer hands to the background send,
// made from its text and what is attached. One attachment is taken: the
// voice note before photos before a forwarded link; with one, a blank text
// (spaces and line breaks only) becomes its stock words ("语音分享",
// "图片分享", "分享链接"). The photos and the voice file themselves travel
// beside the model. A value filled by the composer; any thread.

#include <memory>
#include <string>

class SVFZResModel;
class SVFZSendMsgModel;

struct ComposedPost {
  bool voiceNote = false;
  double voiceSeconds = 0;
  bool pictures = false;
  std::shared_ptr<SVFZResModel> link;  // a forwarded link, or none

  // Only spaces and line breaks (or nothing).
  static bool isBlank(const std::string& text);
  std::shared_ptr<SVFZSendMsgModel> model(const std::string& content) const;
};
