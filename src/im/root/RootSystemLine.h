#pragma once

// RootSystemLine: what a relation notice (group, class, discussion and friend
// events) makes in the conversations: a centred information line (a text chat
// message of content type -1) and, for a rename, the notifications that rename
// the conversation. A pure function of the notice's dictionary and the
// current user's id; no state, any thread. A notice that makes no line answers
// nothing: the current user's own acts, unlisted codes, and listed codes with
// a group type they do not know.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Json.h"

class RootSystemLine {
 public:
  struct Posting {
    std::string name;
    rt::Json userInfo;
  };
  struct Line {
    std::shared_ptr<SVTextChatMessaegModel> model;
    // Posted before the line is stored, in order.
    std::vector<Posting> postings;
  };

  static constexpr const char* kYou = "你";
  static constexpr const char* kNameSeparator = "、";

  // `notice` holds msgType, msgId, msgTime, msgDesc {qunId, qunType, qunName},
  // optUsers and reoptUsers ([{userId, userName}]), as the relation notice
  // model writes them.
  static std::optional<Line> lineForNotice(const rt::Json& notice, const std::string& currentUserId);
};
