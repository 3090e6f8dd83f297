/*
 * Answers name lookups from two maps and asks the installed names only on a miss. refresh()
 * decides whether the maps may be kept; between two calls they only grow.
 */
#include "chat/store/MemoizedRelationNames.h"

MemoizedRelationNames::MemoizedRelationNames() { refresh(); }

void MemoizedRelationNames::refresh() {
  auto installed = ChatRelationNames::installed();
  auto version = installed ? installed->version() : std::nullopt;
  // Both maps count together: 4096 answers are kept, 4097 are dropped. A missing version fails the
  // test even when the stored one is missing too.
  const bool same = installed == names_ && version && version == version_ &&
                    senders_.size() + conversations_.size() <= kMaxEntries;
  if (!same) forget();
  names_ = std::move(installed);
  version_ = std::move(version);
}

void MemoizedRelationNames::forget() {
  senders_.clear();
  conversations_.clear();
}

std::string MemoizedRelationNames::senderName(int32_t groupType, int32_t fromUserID, int32_t groupID) {
  if (!names_) return "";
  const auto key = std::make_tuple(groupType, fromUserID, groupID);
  if (auto found = senders_.find(key); found != senders_.end()) return found->second;
  // An empty name is remembered like any other, so an unknown sender is not queried again until
  // the maps are cleared.
  return senders_.emplace(key, names_->senderName(groupType, fromUserID, groupID)).first->second;
}

std::optional<ChatRelationNames::Party> MemoizedRelationNames::conversation(int32_t kind, int32_t id) {
  if (!names_) return std::nullopt;
  const auto key = std::make_pair(kind, id);
  if (auto found = conversations_.find(key); found != conversations_.end()) return found->second;
  return conversations_.emplace(key, names_->conversation(kind, id)).first->second;
}
