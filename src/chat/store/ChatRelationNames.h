#pragma once

// ChatRelationNames: the names the incoming pipeline takes from the relation
// store, which lives in an area beside the chat: a sender's display name by
// the message's group type (0, 8, 9 friend; 1 group member; 2 discussion
// member; 4 class member; 5 the public account's name, else the sender id),
// and the name and avatar of a new conversation's counterpart by its kind
// (0 friend, 1 group, 2 discussion, 4 class, 6 service account). The
// relation side's lookup is installed at start-up (registerChatScreens);
// without one, or for a record that is not stored, names stay empty and the
// message is stored all the same.
//
// install() and installed() are thread-safe; lookups run on the pipeline's
// queue and must be thread-safe.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ChatRelationNames {
 public:
  struct Party {
    std::string userName;
    std::string avatar;
  };

  virtual ~ChatRelationNames() = default;
  virtual std::string senderName(int32_t groupType, int32_t fromUserID, int32_t groupID) = 0;
  virtual std::optional<Party> conversation(int32_t kind, int32_t id) = 0;
  // A token that stays equal while every answer stays the same (the relation
  // store unchanged); nothing when that cannot be told.
  virtual std::optional<std::string> version() { return std::nullopt; }

  static void install(std::shared_ptr<ChatRelationNames> names);
  static std::shared_ptr<ChatRelationNames> installed();
};
