#include "tools/backend/im/ImDirectory.h"

#include <algorithm>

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

ImToken ImDirectory::issueToken(uint32_t userId, uint32_t clientID) {
  ImToken token;
  token.userId = userId;
  token.clientID = clientID;
  token.accessToken = rt::uuidString();
  token.refreshToken = rt::uuidString();
  token.openID = "open-" + std::to_string(userId);
  auto accounts = sharedAccounts();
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

std::string ImDirectory::saveMessage(ImStoredMessage message) {
  std::lock_guard lock(mutex_);
  if (message.messageID.empty()) message.messageID = "msg-" + std::to_string(nextMessage_++);
  messages_.push_back(message);
  return message.messageID;
}

std::vector<ImStoredMessage> ImDirectory::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool ImDirectory::updateMessage(const std::string& messageID, const std::function<void(ImStoredMessage&)>& change) {
  std::lock_guard lock(mutex_);
  for (auto& m : messages_) {
    if (m.messageID != messageID) continue;
    change(m);
    return true;
  }
  return false;
}

}  // namespace backend
