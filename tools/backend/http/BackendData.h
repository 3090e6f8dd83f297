#pragma once

// What the back-end stand-in knows, in memory: the accepted client ids, the
// users (account name, password, real name, open id, access token, profile,
// schools), the stored avatars, the pictures of the image host and the
// resource files. Tests seed it; the
// HTTP routes read and change it; it can be shared with other parts of the
// stand-in (the IM side issues the tokens that the HTTP side checks).
// Thread-safe; users come back as copies.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/runtime/core/Json.h"

namespace backend {

struct BackendUser {
  std::int64_t userId = 0;  // 0: assigned by addUser
  std::string userName;     // the account name used to log in
  std::string password;
  std::string realName;
  int sex = 1;
  std::string openId;       // empty: assigned by addUser
  std::string accessToken;  // empty: assigned by addUser
  rt::Json profile = rt::Json::object();  // the account record; empty: made from the fields above
  rt::Json schools = rt::Json::array();   // the user's schools, each with its "classList"
};

class BackendData {
 public:
  static constexpr int kDefaultClientId = 100018;

  // Who else issues tokens (the IM side's login): the user id a client id,
  // open id and access token belong to, or nothing.
  using SessionCheck = std::function<std::optional<std::int64_t>(
      const std::string& clientId, const std::string& openId, const std::string& accessToken)>;

  BackendData();

  // Stores the user and answers the stored record (with its id, open id,
  // token and profile filled in). A user of an existing id is replaced.
  BackendUser addUser(BackendUser user);
  std::optional<BackendUser> user(std::int64_t userId) const;
  std::optional<BackendUser> userWithToken(const std::string& accessToken) const;
  std::optional<BackendUser> userWithName(const std::string& userName) const;
  // A new access token for the user (the old one stops working); empty when there is no such user.
  std::string issueToken(std::int64_t userId);
  // Makes a token issued elsewhere (the IM login) the user's access token;
  // false when there is no such user.
  bool setAccessToken(std::int64_t userId, std::string accessToken);
  // Merges the fields into the user's profile; false when there is no such user.
  bool updateProfile(std::int64_t userId, const rt::Json& fields);
  bool setSchools(std::int64_t userId, rt::Json schools);

  bool acceptsClientId(const std::string& clientId) const;
  void addClientId(int clientId);

  // With a session check, a token it knows also names its user (who must be
  // stored here too); the tokens stored here keep working.
  void setSessionCheck(SessionCheck check);
  // The user a request's client id, open id and access token name.
  std::optional<BackendUser> sessionUser(const std::string& clientId, const std::string& openId,
                                         const std::string& accessToken) const;
  // The same from the tokens stored here alone, without the session check.
  std::optional<BackendUser> storedSessionUser(const std::string& clientId, const std::string& openId,
                                               const std::string& accessToken) const;

  // Avatars, by the upper-case MD5 of the user id's text and a file key.
  std::string storeAvatar(const std::string& userDigest, std::string bytes);
  std::optional<std::string> avatar(const std::string& userDigest, const std::string& fileKey) const;

  // Generated avatars: the address of the picture of a person, class, group,
  // discussion or account ("person", "class", "group", "discussion",
  // "account") with its id, remembering the name it shows; empty before the
  // image host's address is set (the HTTP side sets it when it starts).
  void setAvatarBaseURL(std::string baseURL);
  std::string avatarAddress(const std::string& kind, const std::string& id, const std::string& name);
  // The name remembered for a generated avatar; nothing when none was given out.
  std::optional<std::string> avatarName(const std::string& kind, const std::string& id) const;

  // Resource files by URL path ("/voice/a.mp3").
  void putResource(std::string path, std::string bytes);
  std::optional<std::string> resource(const std::string& path) const;

  // Pictures of the image host by the path after its picture prefix
  // ("class-circle/robot.png"), kept here so that every install of the
  // picture route serves every picture put.
  void putPicture(std::string path, std::string bytes);
  void removePicture(const std::string& path);
  std::optional<std::string> picture(const std::string& path) const;

 private:
  rt::Json profileOfLocked(const BackendUser& user);
  std::string avatarAddressLocked(const std::string& kind, const std::string& id, const std::string& name);

  mutable std::mutex mutex_;  // guards everything below
  std::set<std::string> clientIds_;
  SessionCheck sessionCheck_;
  std::map<std::int64_t, BackendUser> users_;
  std::int64_t nextUserId_ = 10001;
  std::uint64_t nextKey_ = 1;
  std::map<std::pair<std::string, std::string>, std::string> avatars_;
  std::string avatarBaseURL_;
  std::map<std::pair<std::string, std::string>, std::string> avatarNames_;
  std::map<std::string, std::string> resources_;
  std::map<std::string, std::string> pictures_;
};

}  // namespace backend
