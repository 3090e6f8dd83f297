#pragma once

// RelationStoreChanges: what a completed relation change writes into the
// stores: the relation store (SVListDB), the notice store and the chat store,
// which the relations reach through the store facade (SVSqliteMgr's chat
// store) and the root operation's chat store (the information lines).
//
// Plain functions with no state of their own, run on the relations manager's
// queue; each store serialises its own operations. Failures are values.

#include <chrono>
#include <memory>
#include <string>

class SVFriendModel;
class SVNotificationModel;

namespace relations {

class RelationStoreChanges {
 public:
  // How long an information line may wait for the chat store (a store that
  // is not bound keeps the line waiting; the manager's queue must not).
  static constexpr std::chrono::seconds kLineWait{5};

  // A fetched person into every stored row of that person (friend, family,
  // class and group member rows, discussion members) in one transaction, and
  // into the name and avatar of the person's conversation. A reply without a
  // name leaves the stored names. True when the person is a friend or family
  // now (the caller announces the lists that hold them).
  static void mergePerson(const SVFriendModel& person, bool& isFriend, bool& isFamily);

  // The conversation with that peer and kind, with its messages; true when
  // one was there.
  static bool dropConversation(const std::string& peerId, int kind);

  // A local information line (content type -1) into the conversation with
  // that peer and kind, made when missing; true once it is stored.
  static bool addInformationLine(const std::string& text, const std::string& peerId, int kind);

  // Gives the conversation of a discussion its new name (and the
  // discussion's avatar); true when the discussion has a conversation.
  static bool renameConversation(const std::string& discussionId, const std::string& name,
                                 const std::string& avatar);

  // Writes the answered notice (result 1 accepted, 2 ignored) back to the
  // notice store.
  static void storeAnswer(const std::shared_ptr<SVNotificationModel>& notice);

  // What an accepted relation request adds: the friend or family member and
  // its chat line, or the group member; posts the refresh of its list (on the
  // main queue).
  static void applyAgreement(const std::shared_ptr<SVNotificationModel>& notice);
};

}  // namespace relations
