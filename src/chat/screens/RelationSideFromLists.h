#pragma once

// RelationSideFromLists: the chat manager's view of the relation store
// (chat::ChatRelationSide) over SVListDB: a discussion's members.
// Thread-safe, as the relation store is; registerChatScreens installs it.

#include "chat/manager/ChatRelationSide.h"

class RelationSideFromLists : public chat::ChatRelationSide {
 public:
  std::vector<Member> discussionMembers(const std::string& discussionId) override;
  bool storeDiscussionMembers(const std::string& discussionId, const std::shared_ptr<SVModels>& members) override;
};
