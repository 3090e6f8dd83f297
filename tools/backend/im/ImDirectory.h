#pragma once

// backend::ImDirectory: what the IM stand-in knows, in memory: users, the
// tokens it issued, and the chat messages it stores. Shared by the stand-in's
// servers and the tests that set them up. Thread-safe (one mutex); lookups
// that find nothing answer an empty optional.
//
// Joined with the HTTP side's data (shareAccounts), a user exists once: the
// users live in that BackendData (one id, account name and password for both
// sides), a token the IM login issues becomes the user's access token on the
// HTTP side under the user's open id there, and the session check also takes
// the access token the HTTP side holds for the user.
//
// Group messages reach the members of their group only (joinGroup); a user
// may mark read only messages addressed to them: a personal message among
// whose acceptors they are, or a group message of a group they belong to.
//
// Messages are indexed by id and by who may fetch them, so an offline page
// costs the page, not the store: fetching n waiting messages takes time linear
// in n however many are stored.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/backend/http/BackendData.h"

namespace backend {

struct ImUser {
  uint32_t userId = 0;
  std::string userName;
  std::string password;
};

struct ImToken {
  uint32_t userId = 0;
  uint32_t clientID = 0;
  std::string accessToken;
  std::string refreshToken;
  std::string openID;
  std::string tokenType = "bearer";
  uint32_t expiresIn = 7200;
};

struct ImStoredMessage {
  std::string messageID;
  uint32_t senderUserId = 0;
  uint32_t senderTermType = 0;
  std::vector<uint32_t> acceptors;
  uint32_t groupId = 0;
  uint32_t groupType = 0;
  uint32_t fromAppId = 0;
  uint32_t toAppId = 0;
  uint32_t messageType = 0;
  std::string content;  // the KelpaMsgContent bytes
  uint32_t messageVersion = 0;
  uint32_t createTime = 0;
  bool read = false;
};

class ImDirectory {
 public:
  // Keeps the users in `accounts` from now on; users added here before stay
  // here and are looked up after those of `accounts`.
  void shareAccounts(std::shared_ptr<BackendData> accounts);
  std::shared_ptr<BackendData> sharedAccounts() const;

  // Joined: stored in the shared accounts (an existing user keeps its profile).
  void addUser(ImUser user);
  std::optional<ImUser> user(uint32_t userId) const;
  std::optional<ImUser> userNamed(const std::string& userName) const;
  // The user a login names: by account name, else by the decimal user id
  // that a client's automatic login sends in the account's place.
  std::optional<ImUser> userForLogin(const std::string& account) const;

  // A fresh token for the user and client; earlier ones stay valid here (on
  // the HTTP side of a joined directory only the latest).
  ImToken issueToken(uint32_t userId, uint32_t clientID);
  // Joined, the HTTP side's token of the user stops working too.
  void revokeTokens(uint32_t userId);
  // The user whose token this is, when client, open id and access token match.
  std::optional<uint32_t> checkSession(uint32_t clientID, const std::string& openID,
                                       const std::string& accessToken) const;
  std::optional<ImToken> tokenByRefreshToken(const std::string& refreshToken) const;

  // Ids given to stored messages start with this ("msg-" unless set); a
  // stand-in that serves phones kept from an earlier run sets one of its own,
  // so that a new message never takes an id such a phone already holds.
  void setMessageIdPrefix(std::string prefix);
  // Stores the message under a new id (kept when one is set) and answers it.
  std::string saveMessage(ImStoredMessage message);
  std::vector<ImStoredMessage> messages() const;
  // Applies `change` to the first stored message with that id; false when
  // none. The change may set or clear `read`; it must leave the id, sender,
  // acceptors and group as saved (the indexes keep them).
  bool updateMessage(const std::string& messageID, const std::function<void(ImStoredMessage&)>& change);

  // The user marks the message read: only one addressed to them (not their
  // own); true when it is read now. The read listener hears each message that
  // was unread until then, on the caller's thread, outside the lock.
  bool markRead(const std::string& messageID, uint32_t userId);
  using ReadListener = std::function<void(const std::string& messageID, uint32_t userId)>;
  void setReadListener(ReadListener listener);

  // Makes the user a member of the group (idempotent).
  void joinGroup(uint32_t userId, uint32_t groupId);
  // Who else knows the groups: the HTTP side's classes, groups and
  // discussions. With a roster, a user is a member of what it answers for them
  // as well as of what they joined here.
  struct GroupRoster {
    std::function<std::set<uint32_t>(uint32_t userId)> groupsOf;
    std::function<std::set<uint32_t>(uint32_t groupId)> membersOf;
  };
  void shareGroups(GroupRoster roster);
  // Every member of the group, from both sources.
  std::set<uint32_t> groupMembers(uint32_t groupId) const;
  // Whether the message with that id is addressed to the user (not their own).
  bool isAddressedTo(const std::string& messageID, uint32_t userId) const;

  struct OfflinePage {
    std::vector<ImStoredMessage> messages;  // the first ones, in store order
    uint32_t waiting = 0;                   // all that the query matches
  };
  // What the offline query of the user finds: personal messages with the user
  // among their acceptors (group messages: those of the user's groups), less
  // those the user sent, and only unread ones unless `includeRead`.
  OfflinePage offlineMessages(uint32_t userId, bool group, bool includeRead, uint32_t maxCount) const;

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::shared_ptr<BackendData> accounts_;  // joined: the shared accounts
  std::vector<ImUser> users_;
  std::vector<ImToken> tokens_;
  // Positions in messages_ of the messages one offline query walks.
  struct Audience {
    std::vector<size_t> all;
    std::set<size_t> unread;
  };
  struct SentCounts {
    size_t all = 0;
    size_t unread = 0;
  };
  // The distinct acceptors who may fetch a personal message (not its sender).
  static std::vector<uint32_t> personalReadersOf(const ImStoredMessage& message);
  void indexReadLocked(size_t position);
  // The groups of the user: joined here, and from the roster (asked before
  // the lock is taken, so the roster's own lock never waits inside ours).
  std::set<uint32_t> groupsOf(uint32_t userId) const;
  OfflinePage pageLocked(const Audience& audience, size_t ownWaiting, uint32_t userId, bool skipOwn,
                         bool includeRead, uint32_t maxCount) const;

  std::vector<ImStoredMessage> messages_;
  std::unordered_map<std::string, size_t> messageIndex_;  // id -> first position
  std::unordered_map<uint32_t, Audience> personal_;       // acceptor -> its personal messages
  std::unordered_map<uint32_t, Audience> groups_;         // group id -> its messages
  std::map<std::pair<uint32_t, uint32_t>, SentCounts> groupSent_;  // (group, sender) -> its messages
  std::unordered_map<uint32_t, std::set<uint32_t>> memberships_;   // user -> the groups joined
  GroupRoster roster_;
  uint64_t nextMessage_ = 1;
  std::string messagePrefix_ = "msg-";  // guarded by mutex_
  ReadListener readListener_;            // guarded by mutex_
};

}  // namespace backend
