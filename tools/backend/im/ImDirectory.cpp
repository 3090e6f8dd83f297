/*
 * Keeps users, tokens, memberships and chat messages in memory behind one mutex, asking the shared
 * accounts first for users when they are set. A message is appended to messages_ and known by its
 * position there; nothing is removed from that vector, so positions stay valid and ascending
 * position is store order. saveMessage fills the position indexes, indexReadLocked keeps their
 * unread part current, and offlineMessages builds pages from them. Shared accounts, roster and
 * read listener are called with the mutex released, whereas updateMessage runs its callback while
 * holding it.
 */
#include "tools/backend/im/ImDirectory.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/runtime/crypto/Random.h"

namespace backend {
namespace {

std::optional<ImUser> imUserOf(const std::optional<BackendUser>& account) {
  if (!account) return std::nullopt;
  return ImUser{static_cast<uint32_t>(account->userId), account->userName, account->password};
}

}  // namespace

void ImDirectory::shareAccounts(std::shared_ptr<BackendData> accounts) {
  std::lock_guard lock(mutex_);
  accounts_ = std::move(accounts);
}

std::shared_ptr<BackendData> ImDirectory::sharedAccounts() const {
  std::lock_guard lock(mutex_);
  return accounts_;
}

void ImDirectory::addUser(ImUser user) {
  if (auto accounts = sharedAccounts()) {
    BackendUser account = accounts->user(user.userId).value_or(BackendUser{});
    account.userId = user.userId;
    account.userName = std::move(user.userName);
    account.password = std::move(user.password);
    accounts->addUser(std::move(account));
    return;
  }
  std::lock_guard lock(mutex_);
  std::erase_if(users_, [&](const ImUser& u) { return u.userId == user.userId; });
  users_.push_back(std::move(user));
}

std::optional<ImUser> ImDirectory::user(uint32_t userId) const {
  if (auto accounts = sharedAccounts()) {
    if (auto found = imUserOf(accounts->user(userId))) return found;
  }
  std::lock_guard lock(mutex_);
  for (const auto& u : users_)
    if (u.userId == userId) return u;
  return std::nullopt;
}

std::optional<ImUser> ImDirectory::userNamed(const std::string& userName) const {
  if (auto accounts = sharedAccounts()) {
    if (auto found = imUserOf(accounts->userWithName(userName))) return found;
  }
  std::lock_guard lock(mutex_);
  for (const auto& u : users_)
    if (u.userName == userName) return u;
  return std::nullopt;
}

std::optional<ImUser> ImDirectory::userForLogin(const std::string& account) const {
  if (auto named = userNamed(account)) return named;
  // Ten digits are enough for any 32-bit id and keep stoull from throwing. The length test alone
  // lets 4294967296 through, which the range check below turns away; 4294967295 still passes. A
  // leading zero is refused, so 0 and 007 name nobody by id.
  if (account.empty() || account.size() > 10 ||
      account.find_first_not_of("0123456789") != std::string::npos || account.front() == '0') {
    return std::nullopt;
  }
  const unsigned long long id = std::stoull(account);
  if (id > UINT32_MAX) return std::nullopt;
  return user(static_cast<uint32_t>(id));
}

ImToken ImDirectory::issueToken(uint32_t userId, uint32_t clientID) {
  ImToken token;
  token.userId = userId;
  token.clientID = clientID;
  token.accessToken = rt::uuidString();
  token.refreshToken = rt::uuidString();
  token.openID = "open-" + std::to_string(userId);
  auto accounts = sharedAccounts();
  // The shared account's open id replaces the made-up one, as checkSession compares it; user 42,
  // if unknown there, keeps open-42. This precedes the lock because sharedAccounts takes the same
  // mutex.
  if (auto account = accounts ? accounts->user(userId) : std::nullopt) {
    token.openID = account->openId;
    accounts->setAccessToken(userId, token.accessToken);
  }
  std::lock_guard lock(mutex_);
  tokens_.push_back(token);
  return token;
}

void ImDirectory::revokeTokens(uint32_t userId) {
  if (auto accounts = sharedAccounts()) accounts->issueToken(userId);
  std::lock_guard lock(mutex_);
  std::erase_if(tokens_, [userId](const ImToken& t) { return t.userId == userId; });
}

std::optional<uint32_t> ImDirectory::checkSession(uint32_t clientID, const std::string& openID,
                                                  const std::string& accessToken) const {
  std::shared_ptr<BackendData> accounts;
  {
    std::lock_guard lock(mutex_);
    for (const auto& t : tokens_)
      if (t.clientID == clientID && t.openID == openID && t.accessToken == accessToken) return t.userId;
    // Only the pointer is taken under the lock; the accounts are asked after its release, once no
    // token issued here has matched.
    accounts = accounts_;
  }
  if (!accounts) return std::nullopt;
  auto account = accounts->storedSessionUser(std::to_string(clientID), openID, accessToken);
  if (!account) return std::nullopt;
  return static_cast<uint32_t>(account->userId);
}

std::optional<ImToken> ImDirectory::tokenByRefreshToken(const std::string& refreshToken) const {
  std::lock_guard lock(mutex_);
  for (const auto& t : tokens_)
    if (t.refreshToken == refreshToken) return t;
  return std::nullopt;
}

void ImDirectory::setMessageIdPrefix(std::string prefix) {
  std::lock_guard lock(mutex_);
  messagePrefix_ = std::move(prefix);
}

std::string ImDirectory::saveMessage(ImStoredMessage message) {
  std::lock_guard lock(mutex_);
  // The counter moves only when an id is made: with the default prefix the first two are msg-1 and
  // msg-2, and a preset id in between uses up no number.
  if (message.messageID.empty()) message.messageID = messagePrefix_ + std::to_string(nextMessage_++);
  const size_t position = messages_.size();
  messages_.push_back(message);
  // emplace leaves an existing entry alone, so for a repeated id the index keeps the earlier
  // message, although the later one is stored and can still be fetched offline.
  messageIndex_.emplace(message.messageID, position);
  if (message.groupId != 0) {
    groups_[message.groupId].all.push_back(position);
    ++groupSent_[{message.groupId, message.senderUserId}].all;
  } else {
    for (uint32_t reader : personalReadersOf(message)) personal_[reader].all.push_back(position);
  }
  // Must follow push_back, as it reads the message at this position; a message saved as already
  // read enters only the full lists.
  indexReadLocked(position);
  return message.messageID;
}

std::vector<ImStoredMessage> ImDirectory::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool ImDirectory::updateMessage(const std::string& messageID, const std::function<void(ImStoredMessage&)>& change) {
  std::lock_guard lock(mutex_);
  auto found = messageIndex_.find(messageID);
  if (found == messageIndex_.end()) return false;
  ImStoredMessage& message = messages_[found->second];
  const bool wasRead = message.read;
  // Runs under the non-recursive mutex, so the callback must not call back into this directory.
  change(message);
  if (message.read != wasRead) indexReadLocked(found->second);
  return true;
}

bool ImDirectory::markRead(const std::string& messageID, uint32_t userId) {
  if (!isAddressedTo(messageID, userId)) return false;
  // Starts as true so that the listener stays silent if the update finds no message. The lambda
  // tests and sets the flag under one lock, so of two threads marking the same unread message only
  // one sees it unread and notifies.
  bool wasRead = true;
  updateMessage(messageID, [&wasRead](ImStoredMessage& m) {
    wasRead = m.read;
    m.read = true;
  });
  // Copied under the lock and called after it, so a listener may use the directory itself and may
  // be replaced meanwhile.
  ReadListener listener;
  {
    std::lock_guard lock(mutex_);
    listener = readListener_;
  }
  if (!wasRead && listener) listener(messageID, userId);
  return true;
}

void ImDirectory::setReadListener(ReadListener listener) {
  std::lock_guard lock(mutex_);
  readListener_ = std::move(listener);
}

void ImDirectory::joinGroup(uint32_t userId, uint32_t groupId) {
  std::lock_guard lock(mutex_);
  memberships_[userId].insert(groupId);
}

void ImDirectory::shareGroups(GroupRoster roster) {
  std::lock_guard lock(mutex_);
  roster_ = std::move(roster);
}

std::set<uint32_t> ImDirectory::groupsOf(uint32_t userId) const {
  GroupRoster roster;
  std::set<uint32_t> groups;
  {
    std::lock_guard lock(mutex_);
    roster = roster_;
    if (auto joined = memberships_.find(userId); joined != memberships_.end()) groups = joined->second;
  }
  if (roster.groupsOf) groups.merge(roster.groupsOf(userId));
  return groups;
}

std::set<uint32_t> ImDirectory::groupMembers(uint32_t groupId) const {
  GroupRoster roster;
  std::set<uint32_t> members;
  {
    std::lock_guard lock(mutex_);
    roster = roster_;
    for (const auto& [userId, groups] : memberships_)
      if (groups.contains(groupId)) members.insert(userId);
  }
  if (roster.membersOf) members.merge(roster.membersOf(groupId));
  return members;
}

bool ImDirectory::isAddressedTo(const std::string& messageID, uint32_t userId) const {
  // Fetched before locking because groupsOf takes the same mutex; doing it under the lock would
  // deadlock.
  const std::set<uint32_t> groups = groupsOf(userId);
  std::lock_guard lock(mutex_);
  auto found = messageIndex_.find(messageID);
  if (found == messageIndex_.end()) return false;
  const ImStoredMessage& message = messages_[found->second];
  if (message.senderUserId == userId) return false;
  if (message.groupId == 0) {
    return std::find(message.acceptors.begin(), message.acceptors.end(), userId) != message.acceptors.end();
  }
  return groups.contains(message.groupId);
}

ImDirectory::OfflinePage ImDirectory::offlineMessages(uint32_t userId, bool group, bool includeRead,
                                                      uint32_t maxCount) const {
  const std::set<uint32_t> groups = group ? groupsOf(userId) : std::set<uint32_t>{};
  std::lock_guard lock(mutex_);
  if (!group) {
    auto audience = personal_.find(userId);
    if (audience == personal_.end()) return {};
    return pageLocked(audience->second, 0, userId, false, includeRead, maxCount);
  }
  // The messages of the user's groups, in store order, and how many of them
  // are the user's own.
  Audience joined;
  // The group audiences include the user's own messages, so their number is summed from groupSent_
  // without scanning messages, and pageLocked takes it off the waiting count.
  size_t own = 0;
  for (uint32_t groupId : groups) {
    auto audience = groups_.find(groupId);
    if (audience == groups_.end()) continue;
    if (includeRead) {
      joined.all.insert(joined.all.end(), audience->second.all.begin(), audience->second.all.end());
    } else {
      joined.unread.insert(audience->second.unread.begin(), audience->second.unread.end());
    }
    if (auto sent = groupSent_.find({groupId, userId}); sent != groupSent_.end()) {
      own += includeRead ? sent->second.all : sent->second.unread;
    }
  }
  // Each group's list ascends, but the joined list need not: groups holding positions 0, 3 and 1,
  // 2 give 0, 3, 1, 2 until sorted. The unread set orders itself.
  std::sort(joined.all.begin(), joined.all.end());
  return pageLocked(joined, own, userId, true, includeRead, maxCount);
}

// Sender 7 with acceptors 7, 8, 8, 9 gives 8 and 9. Leaving the sender out here is why the
// personal query passes an own-message count of 0.
std::vector<uint32_t> ImDirectory::personalReadersOf(const ImStoredMessage& message) {
  std::vector<uint32_t> readers;
  for (uint32_t acceptor : message.acceptors) {
    if (acceptor != message.senderUserId && std::find(readers.begin(), readers.end(), acceptor) == readers.end())
      readers.push_back(acceptor);
  }
  return readers;
}

// Brings the unread sets in line with the message's read flag.
void ImDirectory::indexReadLocked(size_t position) {
  const ImStoredMessage& message = messages_[position];
  if (message.groupId != 0) {
    SentCounts& sent = groupSent_[{message.groupId, message.senderUserId}];
    Audience& audience = groups_[message.groupId];
    if (message.read) {
      // The count moves only when the set really changed, so indexing the same state again alters
      // nothing and the count cannot wrap below zero. A message saved as read was never in the set
      // and is not subtracted.
      if (audience.unread.erase(position) != 0) --sent.unread;
    } else if (audience.unread.insert(position).second) {
      ++sent.unread;
    }
    return;
  }
  for (uint32_t reader : personalReadersOf(message)) {
    Audience& audience = personal_[reader];
    if (message.read) {
      audience.unread.erase(position);
    } else {
      audience.unread.insert(position);
    }
  }
}

// Counts everything that matches but collects at most maxCount messages. With 5 unread positions,
// 2 of them the user's own, and maxCount 2, waiting is 3 and two messages are returned; maxCount 0
// still reports the 3.
ImDirectory::OfflinePage ImDirectory::pageLocked(const Audience& audience, size_t ownWaiting, uint32_t userId,
                                                 bool skipOwn, bool includeRead, uint32_t maxCount) const {
  OfflinePage page;
  const size_t waiting = includeRead ? audience.all.size() : audience.unread.size();
  page.waiting = static_cast<uint32_t>(waiting - std::min(waiting, ownWaiting));
  auto collect = [&](const auto& positions) {
    for (size_t position : positions) {
      if (page.messages.size() >= maxCount) break;
      const ImStoredMessage& message = messages_[position];
      // Skipped without using up room on the page, so own messages do not shorten it while others
      // remain.
      if (skipOwn && message.senderUserId == userId) continue;
      page.messages.push_back(message);
    }
  };
  if (includeRead) {
    collect(audience.all);
  } else {
    collect(audience.unread);
  }
  return page;
}

}  // namespace backend
