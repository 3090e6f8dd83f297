#pragma once

// RelationNamesFromLists: the incoming pipeline's relation names
// (ChatRelationNames) read from the relation store (SVListDB). Thread-safe,
// as the relation store is; registerChatScreens installs it.

#include "chat/store/ChatRelationNames.h"

class RelationNamesFromLists : public ChatRelationNames {
 public:
  std::string senderName(int32_t groupType, int32_t fromUserID, int32_t groupID) override;
  std::optional<Party> conversation(int32_t kind, int32_t id) override;
  // The relation store's change stamp while it is bound.
  std::optional<std::string> version() override;
};
