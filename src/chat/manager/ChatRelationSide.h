#pragma once

// chat::ChatRelationSide: what the chat manager reads and writes in the
// relation store, which lives in an area beside the chat: a discussion's
// members. The relation side's implementation is installed at start-up
// (registerChatScreens); without one, members read as none and storing them
// fails.
//
// install() and installed() are thread-safe; the operations run on the chat
// manager's queue and must be thread-safe.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class SVModels;

namespace chat {

class ChatRelationSide {
 public:
  struct Member {
    std::string userId;
    std::string userName;
  };

  virtual ~ChatRelationSide() = default;
  // The stored members of the discussion, in the store's order.
  virtual std::vector<Member> discussionMembers(const std::string& discussionId) = 0;
  // Files each member record of `members` under the discussion and stores
  // them; whether the store took them.
  virtual bool storeDiscussionMembers(const std::string& discussionId,
                                      const std::shared_ptr<SVModels>& members) = 0;

  static void install(std::shared_ptr<ChatRelationSide> side);
  static std::shared_ptr<ChatRelationSide> installed();
};

}  // namespace chat
