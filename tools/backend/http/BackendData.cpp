#include "tools/backend/http/BackendData.h"

#include <algorithm>

namespace backend {

BackendData::BackendData() { clientIds_.insert(std::to_string(kDefaultClientId)); }

// The profile names the person by the real name; the login account is no
// part of it.
rt::Json BackendData::profileOfLocked(const BackendUser& user) {
  // Ids and sex go out as strings. Building the avatar address also records the real name for that
  // picture once the base URL is set.
  return rt::Json{{"userId", std::to_string(user.userId)},
                  {"realName", user.realName},
                  {"sex", std::to_string(user.sex)},
                  {"avatar", avatarAddressLocked("person", std::to_string(user.userId), user.realName)}};
}

void BackendData::setAvatarBaseURL(std::string baseURL) {
  std::lock_guard lock(mutex_);
  avatarBaseURL_ = std::move(baseURL);
  // Users stored before the address was known get their picture now.
  for (auto& [id, user] : users_) {
    // A profile without an avatar gains a null entry here, which the test below treats as unset;
    // an address already present is kept.
    auto& avatar = user.profile["avatar"];
    if (!avatar.is_string() || avatar.get<std::string>().empty())
      avatar = avatarAddressLocked("person", std::to_string(id), user.realName);
  }
}

std::string BackendData::avatarAddress(const std::string& kind, const std::string& id, const std::string& name) {
  std::lock_guard lock(mutex_);
  return avatarAddressLocked(kind, id, name);
}

std::string BackendData::avatarAddressLocked(const std::string& kind, const std::string& id, const std::string& name) {
  if (avatarBaseURL_.empty() || id.empty()) return "";
  // The entry is made even for an empty name, so avatarName can tell a known picture without a
  // name from an unknown one. A later empty name does not erase a recorded one.
  auto& known = avatarNames_[{kind, id}];
  if (!name.empty()) known = name;
  return avatarBaseURL_ + "/avatars/" + kind + "/" + id + ".png";
}

std::optional<std::string> BackendData::avatarName(const std::string& kind, const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto found = avatarNames_.find({kind, id});
  if (found == avatarNames_.end()) return std::nullopt;
  return found->second;
}

BackendUser BackendData::addUser(BackendUser user) {
  std::lock_guard lock(mutex_);
  if (user.userId == 0) user.userId = nextUserId_;
  // Adding id 500 moves the next generated id to 501 at least, so generated ids do not land on
  // ones given explicitly.
  nextUserId_ = std::max(nextUserId_, user.userId + 1);
  // The id must be settled before this point, since the default open id, token, user name and
  // profile are derived from it. Values the caller supplied are kept.
  if (user.openId.empty()) user.openId = "openid-" + std::to_string(user.userId);
  if (user.accessToken.empty()) user.accessToken = "token-" + std::to_string(user.userId) + "-" + std::to_string(nextKey_++);
  if (user.userName.empty()) user.userName = std::to_string(user.userId);
  if (!user.profile.is_object() || user.profile.empty()) user.profile = profileOfLocked(user);
  // An id already stored is replaced as a whole, not merged.
  users_[user.userId] = user;
  return user;
}

std::optional<BackendUser> BackendData::user(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  auto found = users_.find(userId);
  if (found == users_.end()) return std::nullopt;
  return found->second;
}

std::optional<BackendUser> BackendData::userWithToken(const std::string& accessToken) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, user] : users_) {
    // An empty token matches nobody, even a user whose stored token is empty.
    if (!accessToken.empty() && user.accessToken == accessToken) return user;
  }
  return std::nullopt;
}

std::optional<BackendUser> BackendData::userWithName(const std::string& userName) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, user] : users_) {
    if (user.userName == userName) return user;
  }
  return std::nullopt;
}

std::string BackendData::issueToken(std::int64_t userId) {
  std::lock_guard lock(mutex_);
  auto found = users_.find(userId);
  if (found == users_.end()) return {};
  // A user holds one token, so the previous one stops matching. The counter makes each issued
  // token differ: token-7-3 may be followed by token-7-4.
  found->second.accessToken = "token-" + std::to_string(userId) + "-" + std::to_string(nextKey_++);
  return found->second.accessToken;
}

bool BackendData::setAccessToken(std::int64_t userId, std::string accessToken) {
  std::lock_guard lock(mutex_);
  auto found = users_.find(userId);
  if (found == users_.end()) return false;
  found->second.accessToken = std::move(accessToken);
  return true;
}

bool BackendData::updateProfile(std::int64_t userId, const rt::Json& fields) {
  std::lock_guard lock(mutex_);
  auto found = users_.find(userId);
  if (found == users_.end() || !fields.is_object()) return false;
  // Merges at the top level: a given key replaces its whole value and other keys stay. Only the
  // profile changes, so user.realName keeps its value even when the profile's realName is edited.
  for (const auto& [key, value] : fields.items()) found->second.profile[key] = value;
  return true;
}

bool BackendData::setSchools(std::int64_t userId, rt::Json schools) {
  std::lock_guard lock(mutex_);
  auto found = users_.find(userId);
  if (found == users_.end()) return false;
  found->second.schools = std::move(schools);
  return true;
}

bool BackendData::acceptsClientId(const std::string& clientId) const {
  std::lock_guard lock(mutex_);
  // Ids are compared as text, so "07" does not match a client id added as 7.
  return clientIds_.contains(clientId);
}

void BackendData::addClientId(int clientId) {
  std::lock_guard lock(mutex_);
  clientIds_.insert(std::to_string(clientId));
}

void BackendData::setSessionCheck(SessionCheck check) {
  std::lock_guard lock(mutex_);
  sessionCheck_ = std::move(check);
}

std::optional<BackendUser> BackendData::sessionUser(const std::string& clientId, const std::string& openId,
                                                    const std::string& accessToken) const {
  // The check is copied under the lock and called without it, so it may call back into this
  // object, and a slow check does not block other threads.
  SessionCheck check;
  {
    std::lock_guard lock(mutex_);
    check = sessionCheck_;
  }
  if (check) {
    // Once the check names a user id, that answer is final: an id not stored here gives no user.
    // Only a check that returns nothing leads to the stored comparison.
    if (auto userId = check(clientId, openId, accessToken)) return user(*userId);
  }
  return storedSessionUser(clientId, openId, accessToken);
}

std::optional<BackendUser> BackendData::storedSessionUser(const std::string& clientId, const std::string& openId,
                                                          const std::string& accessToken) const {
  if (!acceptsClientId(clientId)) return std::nullopt;
  auto stored = userWithToken(accessToken);
  // The token finds the user, and the open id must then belong to that same user.
  if (!stored || stored->openId != openId) return std::nullopt;
  return stored;
}

std::string BackendData::storeAvatar(const std::string& userDigest, std::string bytes) {
  std::lock_guard lock(mutex_);
  // The counter is shared with the tokens, so keys are unique but may skip numbers, as fk4 then
  // fk7.
  std::string key = "fk" + std::to_string(nextKey_++);
  avatars_[{userDigest, key}] = std::move(bytes);
  return key;
}

std::optional<std::string> BackendData::avatar(const std::string& userDigest, const std::string& fileKey) const {
  std::lock_guard lock(mutex_);
  // Both parts must match: a file key under another user's digest finds nothing.
  auto found = avatars_.find({userDigest, fileKey});
  if (found == avatars_.end()) return std::nullopt;
  return found->second;
}

void BackendData::putResource(std::string path, std::string bytes) {
  std::lock_guard lock(mutex_);
  resources_[std::move(path)] = std::move(bytes);
}

std::optional<std::string> BackendData::resource(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = resources_.find(path);
  if (found == resources_.end()) return std::nullopt;
  return found->second;
}

void BackendData::putPicture(std::string path, std::string bytes) {
  std::lock_guard lock(mutex_);
  // Pictures and resources are separate maps, so one path can exist in both, and removePicture
  // leaves the resource in place. Storing to a path again replaces its bytes.
  pictures_[std::move(path)] = std::move(bytes);
}

void BackendData::removePicture(const std::string& path) {
  std::lock_guard lock(mutex_);
  pictures_.erase(path);
}

std::optional<std::string> BackendData::picture(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = pictures_.find(path);
  if (found == pictures_.end()) return std::nullopt;
  return found->second;
}

}  // namespace backend
