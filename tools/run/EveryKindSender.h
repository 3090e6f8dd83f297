#pragma once

// EveryKindSender: a signed-in demo client sends one message of every kind
// the chat shows, through the chat screen's own send path (a conversation's
// data operation and the send helper; the IM core uploads the media to the
// file service first): to the peer a text with an emoticon and an emoji, a
// picture of the phone's album, a voice recording made by the voice
// recorder and a location with its map picture; to the class group a
// drawing recording (the demo favourites' package), a name card of a third
// person, a link to a page of the school's site and a text. One message at a
// time, each waited for (bounded) until the message store acknowledged it.
// Each step is said as one line ("sent: <kind> ..."); the last says
// "sent every kind: N messages". Main thread of a client process, online.

#include <cstdint>
#include <string>
#include <vector>

namespace run {

struct EveryKindTask {
  std::uint32_t peerId = 0;
  std::int32_t groupId = 0;
  // The school site's page the link names.
  std::string linkURL;
  // The person whose name card is sent (one the sender knows); 0: the first
  // the sender knows besides the peer.
  std::uint32_t cardUserId = 0;
};

// The kinds in the order they are sent, the content type each is stored
// with and whether it goes to the group.
struct SentKind {
  const char* name;
  int contentType;
  bool inGroup;
};
const std::vector<SentKind>& everyKind();

// The texts of the two text messages.
inline constexpr const char* kEveryKindText = "您好 /微笑 今天的作业已经交了 👍";
inline constexpr const char* kEveryKindGroupText = "各位家长好 /鼓掌 周五下午开运动会 🏃";

// 0 when every message was acknowledged, 1 after the first that was not
// (said as "failed: sending the <kind>: <why>").
int sendEveryKind(const EveryKindTask& task);

}  // namespace run
