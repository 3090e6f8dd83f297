#pragma once

// MemoizedRelationNames: the installed relation names, each lookup made once
// per store step. A burst of received messages mostly comes from a few
// senders in a few conversations, and each lookup is a relation-store query;
// the memo lives for one step only, so a rename in the relation store is
// seen by the next step. Used on the pipeline's queue only.

#include <map>
#include <memory>
#include <tuple>

#include "chat/store/ChatRelationNames.h"

class MemoizedRelationNames : public ChatRelationNames {
 public:
  // Takes the names installed now; without any, every lookup is empty.
  MemoizedRelationNames();

  bool empty() const { return !names_; }
  std::string senderName(int32_t groupType, int32_t fromUserID, int32_t groupID) override;
  std::optional<Party> conversation(int32_t kind, int32_t id) override;

 private:
  std::shared_ptr<ChatRelationNames> names_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::string> senders_;
  std::map<std::pair<int32_t, int32_t>, std::optional<Party>> conversations_;
};
