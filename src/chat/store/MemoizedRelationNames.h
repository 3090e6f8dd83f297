#pragma once

// MemoizedRelationNames: the installed relation names, each lookup made once.
// A burst of received messages mostly comes from a few senders in a few
// conversations, and each lookup is a relation-store query. The pipeline
// keeps one memo and calls refresh() before each store step: the answers are
// kept while the same names are installed and report the same version, and
// dropped when the version moves (a rename is seen by the next step), when
// the names cannot tell their version (the memo then lives for one step) or
// when the memo has grown past kMaxEntries. Used on the pipeline's queue only.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "chat/store/ChatRelationNames.h"

class MemoizedRelationNames : public ChatRelationNames {
 public:
  static constexpr std::size_t kMaxEntries = 4096;

  // Takes the names installed now; without any, every lookup is empty.
  MemoizedRelationNames();

  // Takes the names installed now and keeps the answers only while they still hold.
  void refresh();

  bool empty() const { return !names_; }
  std::string senderName(int32_t groupType, int32_t fromUserID, int32_t groupID) override;
  std::optional<Party> conversation(int32_t kind, int32_t id) override;

 private:
  void forget();

  std::shared_ptr<ChatRelationNames> names_;
  std::optional<std::string> version_;  // of names_ when the answers were kept
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::string> senders_;
  std::map<std::pair<int32_t, int32_t>, std::optional<Party>> conversations_;
};
